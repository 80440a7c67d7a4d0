import QtQuick
import Vusk.Kit

// A milestone's progress glyph: a ring with a disc that grows with the completed fraction.
Item {
    id: mark
    property real fraction: 0
    implicitWidth: Kit.r(12)
    implicitHeight: Kit.r(12)
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: Env.theme.muted
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.5 * Math.min(1, Math.max(0, mark.fraction)) + 1
            height: width
            radius: width / 2
            color: Env.theme.muted
        }
    }
}
