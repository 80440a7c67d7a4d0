import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// One pending invitation: its address and detail, its expiry, "Resend" and the revoke button.
Item {
    id: row
    property var invite

    height: Kit.r(52)

    Row {
        x: Kit.r(16)
        width: parent.width - Kit.r(16) - Kit.r(12)
        height: parent.height
        spacing: Kit.r(12)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(28)
            height: Kit.r(28)
            radius: Kit.r(8)
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
            SymbolIcon {
                anchors.centerIn: parent
                name: "envelope"
                size: 12
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - Kit.r(28) - Kit.r(120) - resend.width - Kit.r(28) - 4 * Kit.r(12)
            spacing: Kit.r(1)
            VText {
                objectName: "email"
                width: parent.width
                text: row.invite.email
                textFormat: Text.PlainText
                weight: Kit.medium
                elide: Text.ElideRight
            }
            VText {
                objectName: "detail"
                width: parent.width
                text: row.invite.detail
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
            }
        }
        Item {
            width: Kit.r(120)
            height: parent.height
            Rectangle {
                objectName: "expiredPill"
                visible: row.invite.expired
                anchors.verticalCenter: parent.verticalCenter
                width: expiredText.implicitWidth + 2 * Kit.r(7)
                height: Kit.r(20)
                radius: Kit.r(5)
                color: Signal.dangerFill
                VText {
                    id: expiredText
                    anchors.centerIn: parent
                    text: "Expired"
                    textFormat: Text.PlainText
                    size: 11
                    weight: Kit.semibold
                    color: Signal.danger
                }
            }
            VText {
                objectName: "expires"
                visible: !row.invite.expired
                anchors.verticalCenter: parent.verticalCenter
                text: row.invite.expires
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
            }
        }
        SettingsButton {
            id: resend
            objectName: "resend"
            anchors.verticalCenter: parent.verticalCenter
            text: "Resend"
            C.ToolTip.text: "Send the email again. The link works for 14 more days."
            C.ToolTip.visible: hovered
            C.ToolTip.delay: 600
            onClicked: SharingState.resendInvite(row.invite.inviteId)
        }
        HoverButton {
            objectName: "revoke"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(28)
            height: Kit.r(28)
            C.ToolTip.text: row.invite.revokeTip
            C.ToolTip.visible: hovered
            C.ToolTip.delay: 600
            Accessible.name: row.invite.revokeTip
            onClicked: SharingState.revokeInvite(row.invite.inviteId)
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }
}
