import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Chat

// One channel or direct conversation: the conversation column (header, messages, the other
// person's out-of-office notice, composer) and, while a thread is open, the thread pane beside
// it, or alone when the screen is narrow. Files dropped on the column go to its composer.
Item {
    id: screen
    objectName: "channelView"
    // The main window gives its selection's id; a chat window gives its channel and pane.
    property string screenId
    property string channelId: screenId
    property ChatPane pane: Env.chatPane ? Env.chatPane as ChatPane : ChatState.mainPane
    property bool dropping: false
    // What the header opens; a new screen starts with all of them false.
    property bool showingPins: false
    property bool showingPeople: false
    property bool editingDetails: false
    property bool addingPeople: false
    property bool confirmingLeave: false
    property var dropped: []
    readonly property alias logic: logic
    readonly property alias composer: composer
    readonly property alias list: list

    onChannelIdChanged: dropped = []
    // The composer takes dropped files at once and the list is empty again.
    onDroppedChanged: {
        if (dropped.length === 0) return
        const urls = dropped
        dropped = []
        composer.take(urls)
    }

    ChannelLogic {
        id: logic
        pane: screen.pane
        channelId: screen.channelId
        width: screen.width > 0 ? screen.width : Infinity
        scale: LayoutScale.value
    }

    // Marked read on arrival and whenever the last message changes while the app is in front;
    // coming back to the app marks it again.
    readonly property string readKey: logic.readKey
    onReadKeyChanged: markIfActive()
    Component.onCompleted: markIfActive()
    // Qt 6.4's types give Qt.application as QQmlApplication, without the state that the Qt Quick
    // application it is at run time has: a false warning, silenced on these two reads.
    function markIfActive() {
        if (Qt.application.state === Qt.ApplicationActive && channelId.length > 0) // qmllint disable type
            ChatState.markRead(channelId)
    }
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive && screen.channelId.length > 0) // qmllint disable type
                ChatState.markRead(screen.channelId)
        }
    }

    Item {
        id: column
        objectName: "conversation"
        x: 0
        width: logic.threadOnly ? 0 : screen.width - (thread.visible ? thread.width : 0)
        height: screen.height
        clip: true
        Accessible.ignored: logic.threadOnly

        ChannelHeader {
            id: header
            width: parent.width
            height: implicitHeight
            title: logic.title
            channelId: screen.channelId
            pane: screen.pane
            screen: screen
        }
        Rectangle {
            id: rule
            anchors.top: header.bottom
            width: parent.width
            height: Kit.r(1)
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        }
        HuddleBar {
            id: huddle
            anchors.top: rule.bottom
            width: parent.width
            height: implicitHeight
            channelId: screen.channelId
            label: logic.name
        }
        MessageList {
            id: list
            anchors.top: huddle.bottom
            anchors.bottom: notice.visible ? notice.top : composer.top
            anchors.bottomMargin: notice.visible ? Kit.r(6) : 0
            width: parent.width
            pane: screen.pane
            emptyText: logic.emptyText
        }
        Loader {
            id: notice
            visible: logic.ooo !== undefined
            active: logic.ooo !== undefined
            x: Kit.r(16)
            width: parent.width - 2 * Kit.r(16)
            anchors.bottom: composer.top
            sourceComponent: OutOfOfficeNotice {
                objectName: "oooNotice"
                member: logic.oooMember
                ooo: logic.ooo
            }
        }
        Composer {
            id: composer
            anchors.bottom: parent.bottom
            width: parent.width
            pane: screen.pane
            channelId: screen.channelId
            placeholder: logic.placeholder
        }

        DropArea {
            anchors.fill: parent
            onEntered: (drag) => { screen.dropping = drag.hasUrls }
            onExited: screen.dropping = false
            onDropped: (drop) => {
                screen.dropping = false
                const files = logic.fileUrls(drop.urls)
                if (files.length > 0) screen.dropped = screen.dropped.concat(files)
                drop.accept()
            }
        }
        // Made as a drag comes in.
        Loader {
            active: screen.dropping
            anchors.fill: parent
            anchors.margins: Kit.r(8)
            sourceComponent: Item {
                objectName: "dropHighlight"
                Rectangle {
                    anchors.fill: parent
                    radius: Kit.r(10)
                    color: Kit.alpha(Env.theme.accent, 0.06)
                }
                // Its module loads only with it.
                Loader {
                    anchors.fill: parent
                    source: "DropOutline.qml"
                }
                VText {
                    anchors.centerIn: parent
                    text: logic.dropText
                    size: 15
                    weight: Kit.semibold
                    color: Env.theme.accent
                }
            }
        }
    }

    // The thread's panes are made when a thread is first shown beside or alone, and kept: most
    // starts and most channels never open one.
    Loader {
        id: thread
        readonly property bool shown: logic.threadOpen && !logic.threadOnly
        visible: shown
        active: shown || item !== null
        anchors.right: parent.right
        height: parent.height
        sourceComponent: ResizablePane {
            key: "thread"
            leading: true
            ideal: 360
            minimum: 300
            maximum: 720
            ThreadPane {
                anchors.fill: parent
                channelId: screen.channelId
                pane: screen.pane
            }
        }
    }
    Loader {
        anchors.fill: parent
        visible: logic.threadOnly
        active: logic.threadOnly || item !== null
        sourceComponent: ThreadPane {
            objectName: "threadAlone"
            channelId: screen.channelId
            pane: screen.pane
        }
    }

    // The header's panels and sheets, drawn by this window's modal host.
    ModalPresenter {
        objectName: "pinsPresenter"
        presented: screen.showingPins
        source: "qrc:/Vusk/Chat/PinsPanel.qml"
        properties: ({ pane: screen.pane, channelId: screen.channelId })
        onPresentedChanged: if (!presented) screen.showingPins = false
    }
    ModalPresenter {
        objectName: "peoplePresenter"
        // A conversation's people; a channel's are its share sheet's.
        presented: screen.showingPeople && header.logic.isDirect
        source: "qrc:/Vusk/Chat/PeoplePanel.qml"
        properties: ({ pane: screen.pane, channelId: screen.channelId, crumbName: header.logic.infoTitle })
        onPresentedChanged: if (!presented) screen.showingPeople = false
        onDone: (result) => {
            screen.showingPeople = false
            if (result === "add") screen.addingPeople = true
            else if (result === "leave") screen.confirmingLeave = true
        }
    }
    ModalPresenter {
        objectName: "sharePresenter"
        readonly property string file: Screens.source(Screens.ShareSheet)
        presented: screen.showingPeople && !header.logic.isDirect && header.logic.hasInfo && file.length > 0
        source: file
        properties: ({ kind: 1, subjectId: screen.channelId, hasLeave: true })
        onPresentedChanged: if (!presented) screen.showingPeople = false
        onDone: (result) => {
            screen.showingPeople = false
            if (result === "leave") screen.confirmingLeave = true
        }
    }
    ModalPresenter {
        objectName: "addPeoplePresenter"
        readonly property string file: Screens.source(Screens.AddPeople)
        presented: screen.addingPeople && header.logic.hasInfo && file.length > 0
        source: file
        properties: ({ channelId: screen.channelId })
        onPresentedChanged: if (!presented) screen.addingPeople = false
    }
    ModalPresenter {
        objectName: "detailsPresenter"
        presented: screen.editingDetails && header.logic.hasInfo
        source: "qrc:/Vusk/Chat/ChannelDetailsSheet.qml"
        properties: ({ pane: screen.pane })
        onPresentedChanged: if (!presented) screen.editingDetails = false
    }
    ModalPresenter {
        objectName: "leavePresenter"
        presented: screen.confirmingLeave
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: logic.leave
        onPresentedChanged: if (!presented) screen.confirmingLeave = false
        onDone: (result) => { if (result === true) ChatState.leave(screen.channelId) }
    }
}
