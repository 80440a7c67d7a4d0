import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// The Google button's icon: a ring of four coloured quarter arcs.
Item {
    id: mark
    implicitWidth: Kit.r(14)
    implicitHeight: Kit.r(14)
    Accessible.ignored: true
    readonly property real line: Kit.r(2)
    Repeater {
        model: ["#4285F4", "#34A853", "#FBBC05", "#EA4335"]
        delegate: Shape {
            required property int index
            required property string modelData
            anchors.fill: parent
            ShapePath {
                strokeColor: Theme.color(modelData)
                strokeWidth: mark.line
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: mark.width / 2
                    centerY: mark.height / 2
                    radiusX: mark.width / 2
                    radiusY: radiusX
                    startAngle: -45 + index * 90
                    sweepAngle: 90
                }
            }
        }
    }
}
