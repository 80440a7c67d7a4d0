import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A row's options: the ellipsis in a 24-point square, opening "Edit…" and "Delete…". A plain
// item rather than a control: a long list makes one per row on screen, and a control's button
// costs several times what it draws. It takes the press as a button does, so a drag begun on it
// does not drag its row, and opens from the keyboard and the accessibility tree.
Item {
    id: more
    objectName: "moreButton"
    property string title
    property bool canDelete: true
    signal edit()
    signal remove()
    width: Kit.r(24)
    height: Kit.r(24)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.focusable: true
    Accessible.onPressAction: open()
    Keys.onSpacePressed: open()
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()

    SymbolIcon {
        anchors.centerIn: parent
        name: "ellipsis"
        size: 11
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: more.open()
    }

    // Made on the first click: a long list's rows would each pay for a menu nobody opens.
    function open() {
        menuLoader.active = true
        const menu = menuLoader.item as PopupMenu
        menu.popup(more, 0, more.height)
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: PopupMenu {
            objectName: "moreMenu"
            width: Kit.r(140)
            C.MenuItem {
                objectName: "editItem"
                text: "Edit\u2026"
                onTriggered: more.edit()
            }
            C.MenuItem {
                objectName: "deleteItem"
                text: "Delete\u2026"
                enabled: more.canDelete
                onTriggered: more.remove()
            }
        }
    }
}
