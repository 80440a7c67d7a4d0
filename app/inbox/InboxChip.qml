import QtQuick
import Vusk.Kit

// A framed property of the open row: its pieces side by side on one line; it takes no clicks.
Item {
    id: chip
    default property alias pieces: row.data
    implicitWidth: row.implicitWidth + 2 * Kit.r(9)
    implicitHeight: Kit.r(26)
    Env.fontSize: 13
    Env.fontWeight: Kit.medium

    Row {
        id: row
        x: Kit.r(9)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(7)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
