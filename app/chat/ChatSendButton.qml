import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vusk.Kit

// The round send button of the chat composer.
T.Button {
    id: send
    width: Kit.r(26)
    height: Kit.r(26)
    hoverEnabled: true
    Accessible.name: "Send"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Send"
    background: Rectangle {
        radius: width / 2
        color: send.enabled ? Env.theme.accent : Kit.alpha(Env.theme.text, 0.12)
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "arrow.up"
            size: 13
            color: send.enabled ? Env.theme.onAccent : Env.theme.muted
        }
    }
}
