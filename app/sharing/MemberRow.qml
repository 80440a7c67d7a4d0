import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// One member of the members table: avatar, name and address, last activity, the role (a menu
// but for the owner) and the member menu (not for the owner or oneself).
Item {
    id: row
    property var member
    property string removeEntry
    property var page
    signal removing(var member)

    height: Kit.r(52)

    Row {
        x: Kit.r(16)
        width: parent.width - Kit.r(16) - Kit.r(12)
        height: parent.height
        spacing: Kit.r(12)
        Avatar {
            anchors.verticalCenter: parent.verticalCenter
            name: row.member.name
            photo: row.member.avatarId
            size: 28
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - Kit.r(90) - Kit.r(110) - Kit.r(28) - 4 * Kit.r(12)
            spacing: Kit.r(1)
            Row {
                width: parent.width
                spacing: Kit.r(4)
                VText {
                    objectName: "name"
                    width: Math.min(implicitWidth, parent.width - (you.visible ? you.width + Kit.r(4) : 0))
                    text: row.member.name
                    textFormat: Text.PlainText
                    weight: Kit.medium
                    elide: Text.ElideRight
                }
                VText {
                    id: you
                    objectName: "you"
                    visible: row.member.isMe
                    text: "you"
                    textFormat: Text.PlainText
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
            VText {
                objectName: "detail"
                width: parent.width
                text: row.member.detail
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
            }
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(90)
            text: row.member.lastActive
            textFormat: Text.PlainText
            size: 12
            color: Env.theme.muted
            elide: Text.ElideRight
        }
        Item {
            width: Kit.r(110)
            height: parent.height
            VText {
                objectName: "owner"
                visible: row.member.owner
                x: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                text: "Owner"
                textFormat: Text.PlainText
                size: 12.5
                color: Env.theme.muted
            }
            RoleMenu {
                objectName: "roleField"
                visible: !row.member.owner
                anchors.verticalCenter: parent.verticalCenter
                userId: row.member.userId
                name: row.member.name
                role: row.member.role
                roleTitle: row.member.roleTitle
                help: row.member.roleTip
            }
        }
        Item {
            width: Kit.r(28)
            height: parent.height
            HoverButton {
                id: more
                objectName: "memberMenu"
                visible: row.member.menus
                anchors.centerIn: parent
                width: Kit.r(28)
                height: Kit.r(28)
                C.ToolTip.text: row.member.moreTip
                C.ToolTip.visible: hovered && !(menu.item && menu.item.visible)
                C.ToolTip.delay: 600
                Accessible.name: row.member.moreTip
                onClicked: {
                    menu.active = true
                    menu.item.popup(more, 0, more.height)
                }
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 13
                        color: Env.theme.muted
                    }
                }
                Loader {
                    id: menu
                    active: false
                    sourceComponent: C.Menu {
                    C.MenuItem {
                        objectName: "copyEmail"
                        text: "Copy email"
                        onTriggered: row.page.copyEmail(row.member.email)
                    }
                    C.MenuSeparator {}
                    C.MenuItem {
                        objectName: "removeMember"
                        text: row.removeEntry
                        onTriggered: row.removing({ userId: row.member.userId, name: row.member.name })
                    }
                    }
                }
            }
        }
    }
}
