import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.RichText

// The menu of a comment row, for its More button and its context menu alike: the items are read
// afresh each time it opens, so they follow who may edit and delete.
PopupMenu {
    id: commentMenu
    property bool mine: false
    property bool admin: false
    signal chosen(string item)

    Component {
        id: itemComponent
        MenuItem {
            property string item
            property bool destructive: false
            readonly property bool ownInk: destructive
            objectName: item
            palette.windowText: destructive ? Signal.danger : commentMenu.palette.windowText
            onTriggered: commentMenu.chosen(item)
        }
    }
    Component {
        id: dividerComponent
        MenuSeparator { objectName: "divider" }
    }

    readonly property var labels: ({
        edit: "Edit", copyLink: "Copy Link", copyText: "Copy Text", delete: "Delete…"
    })
    function rebuild() {
        while (commentMenu.count > 0) commentMenu.takeItem(0).destroy()
        const list = commentMenu.contentItem
        for (const item of CommentKit.menuItems(mine, admin)) {
            if (item === "divider")
                commentMenu.addItem(dividerComponent.createObject(list))
            else
                commentMenu.addItem(itemComponent.createObject(list, {
                    item: item, text: labels[item], destructive: item === "delete" }))
        }
    }
    onAboutToShow: rebuild()
}
