import QtQuick
import Vusk.Kit

// A milestone's outlined diamond: a rounded square stroked inside its edge, turned 45 degrees in
// a frame three points larger.
Item {
    id: mark
    property color color: Env.theme.muted
    property real size: 8
    width: Kit.r(size + 3)
    height: width
    Accessible.ignored: true

    Rectangle {
        anchors.centerIn: parent
        width: Kit.r(mark.size)
        height: width
        radius: Kit.r(2)
        rotation: 45
        color: "transparent"
        border.width: Kit.r(2)
        border.color: mark.color
    }
}
