import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The right pane: the open row's detail, else the getting-started card where it applies, else a
// pointer to the list.
Item {
    id: preview
    readonly property InboxState inbox: InboxState
    readonly property var detail: inbox.detail

    // One view per open row: another row starts with its older events folded and an empty reply
    // box, while reloads of the same row keep both. The view going out stays, hidden, until the
    // one coming in is on the screen.
    Repeater {
        objectName: "openViews"
        model: OpenViewModel { inbox: InboxState; window: preview.Window.window }
        InboxDetailView {
            required detail
            required property bool current
            width: preview.width
            height: preview.height
            visible: current
        }
    }
    C.ScrollView {
        objectName: "getStarted"
        anchors.fill: parent
        visible: preview.detail === undefined && preview.inbox.showsGetStarted
        GetStartedCard {
            objectName: "card"
            x: Kit.r(40)
            y: Kit.r(40)
            width: preview.width - 2 * Kit.r(40)
        }
    }
    EmptyNotice {
        objectName: "nothingOpen"
        anchors.fill: parent
        visible: preview.detail === undefined && !preview.inbox.showsGetStarted
        symbol: "tray"
        title: "Nothing open"
        message: "Pick a row on the left, or use \u2191 and \u2193."
    }
}
