import QtQuick
import Vusk.Kit

// Online: a filled teal dot; away: an empty ring in `color`. Centred in a column at least
// r(14) wide, so dots line up.
Item {
    id: dot
    property bool online: false
    property color color: Env.foreground
    property real size: 8
    readonly property int side: Kit.r(size)

    implicitWidth: Math.max(side, Kit.r(14))
    implicitHeight: side
    Accessible.role: Accessible.StaticText
    Accessible.name: online ? "Online" : "Away"

    Rectangle {
        objectName: "circle"
        anchors.centerIn: parent
        width: dot.side
        height: dot.side
        radius: width / 2
        color: dot.online ? Pace.steadyDot : "transparent"
        border.width: dot.online ? 0 : 1.5
        border.color: Kit.alpha(dot.color, 0.55)
    }
}
