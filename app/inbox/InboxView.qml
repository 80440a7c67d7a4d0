import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The inbox screen: the list and the open row side by side, the list alone while it is empty and
// no getting-started card waits; it hosts the snooze sheet.
Item {
    id: view
    readonly property InboxState inbox: InboxState
    readonly property bool twoPanes: inbox.rows.count > 0 || inbox.showsGetStarted

    Component {
        id: listComponent
        InboxList { objectName: "list" }
    }

    ResizablePane {
        id: pane
        objectName: "listPane"
        visible: view.twoPanes
        key: "inbox"
        leading: false
        ideal: 360
        minimum: 300
        maximum: 560
        height: view.height
        Loader {
            width: parent.width
            height: parent.height
            active: view.twoPanes
            sourceComponent: listComponent
        }
    }

    Loader {
        objectName: "wholeList"
        anchors.fill: parent
        active: !view.twoPanes
        sourceComponent: listComponent
    }

    Loader {
        x: pane.width
        width: view.width - pane.width
        height: view.height
        active: view.twoPanes
        sourceComponent: InboxPreview { objectName: "preview" }
    }

    ModalPresenter {
        objectName: "snoozePresenter"
        item: view.inbox.snoozing
        source: "qrc:/Vusk/Inbox/SnoozeModal.qml"
        // Closed by the host: nothing is snoozing any longer.
        onItemChanged: if (item === undefined || item === null) view.inbox.closeSnooze()
    }
}
