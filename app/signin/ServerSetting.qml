import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.SignIn

// Which server the app talks to: its host at the trailing end, and a popover to change it.
Item {
    id: setting
    objectName: "serverSetting"
    property SignInFlow flow
    anchors.fill: parent

    VText {
        id: label
        objectName: "serverLabel"
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(20)
        anchors.verticalCenter: parent.verticalCenter
        text: setting.flow ? setting.flow.serverLabel : ""
        size: 12
        color: Kit.alpha(Env.theme.muted, 0.68)
        ToolTip.visible: hover.hovered
        ToolTip.text: "Server"
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: popover.open() }
    }

    Popup {
        id: popover
        objectName: "serverPopover"
        x: Math.min(label.x + label.width - width, setting.width - width - Kit.r(8))
        y: label.y + label.height + Kit.r(6)
        padding: Kit.r(14)
        background: Rectangle {
            radius: Kit.r(10)
            color: Env.theme.modalSurface
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
        }
        contentItem: Column {
            spacing: Kit.r(6)
            VText {
                text: "Server"
                size: 12
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.75 : 0.78)
            }
            OnboardingTextField {
                objectName: "serverField"
                width: Kit.r(280)
                minHeight: 28
                placeholderText: "https://vusk.example.com"
                text: setting.flow ? setting.flow.serverURL : ""
                onTextEdited: setting.flow.serverURL = text
                onSubmitted: popover.close()
            }
            Row {
                topPadding: Kit.r(4)
                spacing: Kit.r(8)
                OnboardingButton {
                    objectName: "hosted"
                    text: "Vusk"
                    kind: "secondary"
                    minHeight: 26
                    size: 12
                    onClicked: { setting.flow.useHosted(); popover.close() }
                }
                OnboardingButton {
                    objectName: "local"
                    text: "Local dev server"
                    kind: "secondary"
                    minHeight: 26
                    size: 12
                    onClicked: { setting.flow.useLocal(); popover.close() }
                }
            }
        }
    }
}
