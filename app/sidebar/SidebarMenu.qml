import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A context or button menu made from entries {text, action, checked}; the action "-" is a
// divider. Choosing an entry reports its action and text.
C.Menu {
    id: menu
    property var entries: []
    signal chosen(string action, string text)

    Component {
        id: itemComponent
        C.MenuItem {
            property string entryAction
            onTriggered: menu.chosen(entryAction, text)
        }
    }
    Component {
        id: dividerComponent
        C.MenuSeparator {}
    }

    function rebuild() {
        while (menu.count > 0) menu.takeItem(0).destroy()
        for (const e of menu.entries) {
            if (e.action === "-" || e.action === "divider")
                menu.addItem(dividerComponent.createObject(menu))
            else
                menu.addItem(itemComponent.createObject(menu, {
                    text: e.text, entryAction: e.action, checkable: e.checked === true,
                    checked: e.checked === true }))
        }
    }
    onAboutToShow: rebuild()
}
