import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// One listed person: avatar, name with "you" and the guest chip, the second line, and the end
// control the sheet allows: "Leave", the project role menu or "Remove".
Item {
    id: row
    required property string userId
    required property string name
    required property string display
    required property string second
    required property string roleLabel
    required property string help
    required property bool isMe
    required property bool isGuest
    required property bool isLead
    required property int end
    property var sheet
    signal leave()

    objectName: "person." + name
    width: ListView.view ? ListView.view.width : 0
    height: Kit.r(45)

    Row {
        width: parent.width
        height: parent.height
        spacing: Kit.r(10)
        Avatar {
            anchors.verticalCenter: parent.verticalCenter
            name: row.name
            size: 28
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - Kit.r(10) * 2 - Kit.r(8) - endSlot.width
            spacing: Kit.r(1)
            Row {
                spacing: Kit.r(6)
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                VText {
                    objectName: "you"
                    visible: row.isMe
                    anchors.verticalCenter: parent.verticalCenter
                    text: "you"
                    textFormat: Text.PlainText
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                Rectangle {
                    objectName: "guestChip"
                    visible: row.isGuest
                    anchors.verticalCenter: parent.verticalCenter
                    width: guestText.implicitWidth + 2 * Kit.r(6)
                    height: Kit.r(20)
                    radius: Kit.r(5)
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
                    VText {
                        id: guestText
                        anchors.centerIn: parent
                        text: "Guest"
                        textFormat: Text.PlainText
                        size: 11.5
                        weight: Kit.medium
                        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                    }
                }
            }
            VText {
                width: parent.width
                text: row.second
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
            }
        }
        Item {
            id: endSlot
            width: row.end === 2 ? Kit.r(100) : row.end === 0 ? 0 : textButton.implicitWidth
            height: parent.height
            HoverButton {
                id: textButton
                objectName: row.end === 1 ? "leave" : "remove"
                visible: row.end === 1 || row.end === 3
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                background: null
                C.ToolTip.text: row.help
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                Accessible.name: row.help
                onClicked: row.end === 1 ? row.leave() : row.sheet.remove(row.userId)
                contentItem: VText {
                    text: row.end === 1 ? "Leave" : "Remove"
                    textFormat: Text.PlainText
                    size: 12
                    weight: Kit.medium
                    color: Env.theme.muted
                }
            }
            HoverButton {
                id: roleButton
                objectName: "roleMenu"
                visible: row.end === 2
                anchors.verticalCenter: parent.verticalCenter
                background: null
                onClicked: {
                    menu.active = true
                    const shown = menu.item as PopupMenu
                    shown.popup(roleButton, 0, roleButton.height)
                }
                contentItem: Rectangle {
                    implicitWidth: Kit.r(100)
                    implicitHeight: Kit.r(28)
                    radius: Kit.r(7)
                    color: Env.theme.modalSurface
                    border.width: 1
                    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
                    VText {
                        x: Kit.r(10)
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.roleLabel
                        textFormat: Text.PlainText
                        size: 12.5
                        color: Env.theme.text
                    }
                    SymbolIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: Kit.r(8)
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.down"
                        size: 9
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
                // Made at the first click: a long list makes none of its menus up front.
                Loader {
                    id: menu
                    objectName: "roleChoices"
                    active: false
                    sourceComponent: PopupMenu {
                    C.MenuItem {
                        objectName: "makeLead"
                        text: "Lead"
                        checkable: true
                        checked: row.isLead
                        enabled: !row.isGuest
                        onTriggered: row.sheet.setLead(row.userId)
                    }
                    C.MenuItem {
                        objectName: "makeMember"
                        text: "Member"
                        checkable: true
                        checked: !row.isLead
                        onTriggered: if (row.isLead) row.sheet.setLead("")
                    }
                    C.MenuSeparator {}
                    C.MenuItem {
                        objectName: "removeFromProject"
                        text: "Remove from project"
                        onTriggered: row.sheet.remove(row.userId)
                    }
                    }
                }
            }
        }
    }
}
