import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A row's options: the ellipsis in a 24-point square, opening "Edit…" and "Delete…".
C.AbstractButton {
    id: more
    property string title
    property bool canDelete: true
    signal edit()
    signal remove()
    width: Kit.r(24)
    height: Kit.r(24)
    Accessible.name: title
    background: Item {}
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "ellipsis"
            size: 11
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
    }
    // Made on the first click: a long list's rows would each pay for a menu nobody opens.
    onClicked: {
        menuLoader.active = true
        menuLoader.item.popup(more, 0, more.height)
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: C.Menu {
            objectName: "moreMenu"
            padding: Kit.r(4)
            background: Rectangle {
                implicitWidth: Kit.r(140)
                radius: Kit.r(7)
                color: Env.theme.modalSurface
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            }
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
