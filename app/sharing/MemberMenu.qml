import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A member row's menu: copy the address, remove the member.
PopupMenu {
    required property var row

    C.MenuItem {
        objectName: "copyEmail"
        text: "Copy email"
        onTriggered: row.page.copyEmail(row.email)
    }
    C.MenuSeparator {}
    C.MenuItem {
        objectName: "removeMember"
        text: MenuText.literal(row.removeEntry)
        onTriggered: row.removing({ userId: row.userId, name: row.name })
    }
}
