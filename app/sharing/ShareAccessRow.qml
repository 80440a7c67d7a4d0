import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// Who can see the subject; for a page of its own, and for someone who may change its people, a
// menu between everyone in the workspace and only the people added.
Rectangle {
    id: row
    property var sheet
    readonly property alias menu: menu

    width: parent ? parent.width : 0
    height: line.implicitHeight + 2 * Kit.r(9)
    radius: Kit.r(10)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)

    Row {
        id: line
        x: Kit.r(12)
        width: parent.width - 2 * Kit.r(12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        Item {
            width: Kit.r(16)
            height: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                objectName: "accessSymbol"
                anchors.centerIn: parent
                name: row.sheet.accessSymbol
                size: 12
                color: Env.theme.muted
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - Kit.r(16) - line.spacing
            spacing: Kit.r(1)
            VText {
                objectName: "accessTitle"
                width: parent.width
                text: row.sheet.accessTitle
                textFormat: Text.PlainText
                weight: Kit.medium
                color: Env.theme.text
            }
            VText {
                width: parent.width
                text: row.sheet.accessDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                size: 12
                color: Env.theme.muted
            }
        }
    }
    MouseArea {
        objectName: "accessMenuArea"
        anchors.fill: parent
        enabled: row.sheet.accessMenu
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: menu.popup(0, row.height)
    }
    PopupMenu {
        id: menu
        objectName: "accessMenu"
        C.MenuItem {
            objectName: "everyone"
            text: MenuText.literal(row.sheet.everyone)
            checkable: true
            checked: !row.sheet.restricted
            onTriggered: row.sheet.setRestricted(false)
        }
        C.MenuItem {
            objectName: "onlyAdded"
            text: "Only people added here"
            checkable: true
            checked: row.sheet.restricted
            onTriggered: row.sheet.setRestricted(true)
        }
    }
}
