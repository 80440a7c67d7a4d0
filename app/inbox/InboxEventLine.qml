import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText

// One event of the open row: a message or a comment as a small chat message; anything else as
// one history line, the actor's name first, then what happened with its status chips.
Item {
    id: line
    property var event: ({})
    property var item: ({})
    // Read again when the workspace's statuses arrive, so a move shows its chips.
    readonly property int statuses: AppModel.tasks ? AppModel.tasks.workflowStates.count : 0
    readonly property var face: statuses >= 0 ? AppModel.inbox.eventLine(event, item) : ({})
    readonly property bool message: face.message === true
    // A line below the pane's first screenful is made over the following frames, so the open
    // row's first frame waits only for the lines it shows; until `waiting` ends it is not begun.
    property bool deferred: false
    property bool waiting: false

    implicitHeight: form.implicitHeight

    // Only the form the event takes is made.
    Loader {
        id: form
        width: line.width
        asynchronous: line.deferred
        active: !line.waiting
        sourceComponent: line.message ? messageForm : historyForm
    }
    Component {
        id: messageForm
        Row {
            objectName: "messageForm"
            topPadding: Kit.r(8)
            bottomPadding: Kit.r(8)
            spacing: Kit.r(10)
            Avatar {
                objectName: "avatar"
                size: 24
                name: line.event.actorName ?? ""
            }
            Column {
                width: line.width - Kit.r(24) - Kit.r(10)
                spacing: Kit.r(2)
                Row {
                    height: Math.max(Kit.r(20), implicitHeight)
                    spacing: Kit.r(8)
                    VText {
                        objectName: "author"
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.event.actorName ?? ""
                        size: 13
                        weight: Kit.semibold
                        color: Env.theme.text
                    }
                    VText {
                        objectName: "age"
                        anchors.verticalCenter: parent.verticalCenter
                        text: InboxTime.ago(line.event.at ?? 0)
                        size: 12
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
                RichText {
                    objectName: "body"
                    width: parent.width
                    text: line.event.body ?? ""
                    size: 13
                    lineHeight: 20
                    selectable: false
                }
            }
        }
    }
    Component {
        id: historyForm
        HistoryRow {
            objectName: "historyForm"
            at: line.event.at ?? 0
            time: CommentKit.Inline
            icon: line.face.icon ? statusIcon : avatarIcon
            content: lineContent
        }
    }
    Component {
        id: lineContent
        Row {
            spacing: Kit.r(5)
            HistoryName {
                anchors.verticalCenter: parent.verticalCenter
                name: line.event.actorName ?? ""
            }
            Repeater {
                model: line.message ? [] : line.face.pieces
                Loader {
                    required property var modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    sourceComponent: modelData.status ? chip : phrase
                }
            }
        }
    }
    Component {
        id: phrase
        VText { objectName: "phrase"; text: parent ? parent.modelData.text : "" }
    }
    Component {
        id: chip
        HistoryStatus { objectName: "statusChip"; state: parent ? parent.modelData.status : undefined }
    }
    Component {
        id: statusIcon
        StatusIcon { objectName: "stateIcon"; status: line.face.icon; size: 14 }
    }
    Component {
        id: avatarIcon
        Avatar { objectName: "lineAvatar"; size: 16; name: line.event.actorName ?? "" }
    }
}
