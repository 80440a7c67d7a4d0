import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The health cell of an in-progress project that has gone a week without an update.
Rectangle {
    id: chip
    implicitWidth: row.implicitWidth + 2 * Kit.r(8)
    implicitHeight: Math.max(Kit.r(22), row.implicitHeight)
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
    Accessible.role: Accessible.StaticText
    Accessible.name: "No update"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Kit.r(6)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(7)
            height: width
            radius: width / 2
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: "No update"
            textFormat: Text.PlainText
            size: 12
            weight: Kit.semibold
            color: Env.theme.muted
        }
    }
    HoverHandler { id: hover }
    C.ToolTip.visible: hover.hovered
    C.ToolTip.delay: 600
    C.ToolTip.text: "No update for " + 7 + " days or more"
}
