import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The right pane: the open row's detail, else the getting-started card where it applies, else a
// pointer to the list.
Item {
    id: preview
    readonly property var inbox: AppModel.inbox
    readonly property var detail: inbox.inboxDetail

    Loader {
        anchors.fill: parent
        active: preview.detail !== undefined
        sourceComponent: InboxDetailView { detail: preview.detail }
    }
    C.ScrollView {
        objectName: "getStarted"
        anchors.fill: parent
        visible: preview.detail === undefined && preview.inbox.showsGetStarted
        GetStartedCard {
            x: Kit.r(40)
            y: Kit.r(40)
            width: preview.width - 2 * Kit.r(40)
        }
    }
    EmptyState {
        objectName: "nothingOpen"
        anchors.fill: parent
        visible: preview.detail === undefined && !preview.inbox.showsGetStarted
        symbol: "tray"
        title: "Nothing open"
        message: "Pick a row on the left, or use \u2191 and \u2193."
    }
}
