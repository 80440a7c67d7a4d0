import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Inbox
import Vusk.Kit

// The actions of one row, for its context menu: the entries the inbox texts give for the list
// shown when it opens, each handed back to the inbox's state.
PopupMenu {
    id: menu
    objectName: "rowActions"
    property var item: ({})
    readonly property InboxState inbox: InboxState
    property var entries: []

    function openHere() {
        entries = InboxTexts.rowMenu(inbox.box, item.kind)
        popup()
    }

    Component { id: separator; C.MenuSeparator {} }
    Component { id: plainItem; C.MenuItem {} }

    Instantiator {
        model: menu.entries
        delegate: QtObject {
            required property var modelData
            property Item made: modelData.divider
                                ? separator.createObject(null)
                                : plainItem.createObject(null, { text: modelData.text })
        }
        onObjectAdded: (index, object) => {
            menu.insertItem(index, object.made)
            const action = object.modelData.action
            if (!object.modelData.divider)
                object.made.triggered.connect(() => menu.inbox.act(action, menu.item.id))
        }
        onObjectRemoved: (index, object) => menu.removeItem(object.made)
    }
}
