import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Chat

// Starts, joins or brings forward the channel's huddle; it only shows the key that the menu
// command binds. Given less than its whole width (a narrow window's header), it leaves the key
// out before anything runs past the edge.
Button {
    id: button
    objectName: "huddleButton"
    property ChannelHeaderLogic logic
    // Widths with and without the key, from the parts' own widths, so that neither depends on
    // whether the key shows.
    readonly property real shortWidth: leftPadding + symbol.width + Kit.r(6) + label.implicitWidth
                                       + rightPadding
    readonly property real fullWidth: shortWidth + Kit.r(6) + key.implicitWidth
    padding: 0
    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    implicitHeight: Kit.r(30)
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: logic ? logic.huddleTooltip : ""
    ToolTip.delay: 600
    Accessible.name: logic ? logic.huddleTooltip : ""
    onClicked: if (logic) logic.joinHuddle()

    // Centred in whatever width the header gives the button.
    contentItem: content
    Item {
        id: content
        implicitWidth: parts.implicitWidth
        implicitHeight: parts.implicitHeight
        Row {
            id: parts
            anchors.centerIn: parent
            spacing: Kit.r(6)
            SvgIcon {
                id: symbol
                anchors.verticalCenter: parent.verticalCenter
                path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                size: 15
                weight: 2
                color: Env.theme.accent
            }
            VText {
                id: label
                objectName: "huddleText"
                anchors.verticalCenter: parent.verticalCenter
                text: button.logic ? button.logic.huddleText : ""
                size: 13
                weight: Kit.semibold
                color: Env.theme.accent
            }
            VText {
                id: key
                objectName: "huddleKey"
                visible: button.width >= button.fullWidth - 0.5
                anchors.verticalCenter: parent.verticalCenter
                text: "Ctrl+Shift+H"
                size: 11
                weight: Kit.medium
                color: Env.theme.accent
                opacity: 0.8
            }
        }
    }
    background: Rectangle {
        radius: Kit.r(7)
        color: Kit.alpha(Env.theme.accent, 0.08)
        border.width: 1
        border.color: Kit.alpha(Env.theme.accent, 0.3)
    }
}
