import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A context or button menu made from entries {text, action, checked, enabled}; the action "-" is
// a divider. Choosing an entry reports its action and text.
PopupMenu {
    id: menu
    property var entries: []
    signal chosen(string action, string text)

    Component {
        id: itemComponent
        C.MenuItem {
            property string entryAction
            property string entryText
            // The menu, read untyped: inside this component the linter takes the menu for a plain
            // Menu, which has no `chosen`.
            property var owner
            onTriggered: owner.chosen(entryAction, entryText)
        }
    }
    Component {
        id: dividerComponent
        // A hairline with a little room above and below, not an item's height.
        C.MenuSeparator {
            objectName: "divider"
            topPadding: Kit.r(4)
            bottomPadding: Kit.r(4)
            contentItem: Rectangle {
                implicitWidth: Kit.r(188)
                implicitHeight: 1
                color: menu.palette.mid
            }
        }
    }

    // The items are made inside the menu's list, so each has an item parent from the start.
    function rebuild() {
        while (menu.count > 0) menu.takeItem(0).destroy()
        const list = menu.contentItem
        for (const e of menu.entries) {
            if (e.action === "-" || e.action === "divider")
                menu.addItem(dividerComponent.createObject(list))
            else
                menu.addItem(itemComponent.createObject(list, {
                    owner: menu, text: MenuText.literal(e.text), entryText: e.text, entryAction: e.action, checkable: e.checked === true,
                    checked: e.checked === true, enabled: e.enabled !== false }))
        }
    }
    onAboutToShow: rebuild()
}
