import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Vusk.Kit

// The assignee's avatar with the name as its tooltip, or a dashed empty circle for nobody.
Item {
    id: avatar
    property var name
    property real size: 20
    readonly property bool assigned: name !== undefined && name !== null
    readonly property int side: Kit.r(size)
    implicitWidth: side
    implicitHeight: side
    width: side
    height: side
    Accessible.role: Accessible.Graphic
    Accessible.name: assigned ? name : "No assignee"

    Loader {
        active: avatar.assigned
        sourceComponent: Avatar { name: avatar.name; size: avatar.size }
    }
    HoverHandler { id: hover; enabled: avatar.assigned }
    ToolTip.visible: avatar.assigned && hover.hovered
    ToolTip.text: avatar.assigned ? avatar.name : ""
    ToolTip.delay: 600

    Shape {
        visible: !avatar.assigned
        anchors.fill: parent
        ShapePath {
            strokeWidth: 1
            strokeColor: Kit.alpha(Env.theme.muted, 0.6)
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [2, 2]
            PathAngleArc {
                centerX: avatar.side / 2
                centerY: avatar.side / 2
                radiusX: avatar.side / 2 - 0.5
                radiusY: avatar.side / 2 - 0.5
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
