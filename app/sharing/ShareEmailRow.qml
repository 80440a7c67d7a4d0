import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// The row for a new address: "Invite" for administrators, "Ask an admin" for everyone else.
Rectangle {
    id: row
    property var sheet
    readonly property bool admin: sheet.isAdmin

    width: parent ? parent.width : 0
    height: line.implicitHeight + 2 * (admin ? Kit.r(8) : Kit.r(10))
    radius: admin ? Kit.r(7) : Kit.r(10)
    color: admin ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.05) : "transparent"
    border.width: admin ? 0 : 1
    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    Row {
        id: line
        x: row.admin ? Kit.r(8) : Kit.r(12)
        width: parent.width - 2 * x
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(28)
            height: Kit.r(28)
            radius: Kit.r(7)
            color: row.admin ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.05)
                             : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
            SymbolIcon {
                anchors.centerIn: parent
                name: "envelope"
                size: 12
                color: row.admin ? Env.theme.accent : Env.theme.muted
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - Kit.r(28) - 2 * line.spacing - Kit.r(8) - action.width
            spacing: Kit.r(1)
            VText {
                objectName: "emailTitle"
                width: parent.width
                text: row.sheet.emailTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            VText {
                objectName: "emailDetail"
                width: parent.width
                text: row.sheet.emailDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                size: 12
                color: Env.theme.muted
            }
        }
        Item {
            id: action
            anchors.verticalCenter: parent.verticalCenter
            width: row.sheet.emailDone ? 0 : (row.admin ? invite.width : ask.width) + Kit.r(8)
            height: Kit.r(30)
            SmallPrimaryButton {
                id: invite
                objectName: "inviteButton"
                visible: row.admin && !row.sheet.emailDone
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                enabled: row.sheet.emailValid
                text: "Invite"
                onClicked: row.sheet.invite(row.sheet.newEmail)
                SymbolIcon { name: "return"; size: 10; color: Env.theme.onAccent }
            }
            SettingsButton {
                id: ask
                objectName: "askButton"
                visible: !row.admin && !row.sheet.emailDone
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                enabled: row.sheet.emailValid
                text: "Ask an admin"
                onClicked: if (row.sheet.emailValid) row.sheet.ask(row.sheet.newEmail)
            }
        }
    }
}
