import QtQuick
import QtQuick.Controls.Basic as C
import Vusk

// The actions of one row, for its context menu.
C.Menu {
    id: menu
    property var item: ({})
    readonly property var inbox: AppModel.inbox

    C.MenuItem {
        text: menu.item.snoozedUntil !== undefined ? "Unsnooze" : "Snooze (Ctrl+Shift+S)"
        onTriggered: menu.item.snoozedUntil !== undefined ? menu.inbox.snooze(menu.item.id, undefined)
                                                           : menu.inbox.openSnooze(menu.item.id)
    }
    C.MenuItem {
        text: menu.inbox.inboxBox === 3 ? "Move to Inbox" : "Mark done (Ctrl+Backspace)"
        onTriggered: menu.inbox.done(menu.item.id)
    }
    C.MenuItem {
        text: "Mark unread"
        onTriggered: menu.inbox.markUnread(menu.item.id)
    }
    C.MenuItem {
        text: "Unfollow"
        onTriggered: menu.inbox.unfollow(menu.item.id)
    }
    C.MenuItem {
        text: "Open"
        onTriggered: menu.inbox.openTarget(menu.item.id)
    }
}
