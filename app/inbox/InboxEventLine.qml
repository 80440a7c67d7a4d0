import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Inbox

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
        Item {
            objectName: "messageForm"
            implicitHeight: Math.max(head.avatarBox.bottom, body.y + body.implicitHeight) + Kit.r(8)
            // The avatar, the author and the age, drawn.
            MessageHead {
                id: head
                objectName: "messageHead"
                width: parent.width
                height: Math.max(avatarBox.bottom, rowBox.bottom)
                name: line.event.actorName ?? ""
                age: InboxTime.ago(line.event.at ?? 0)
                Accessible.role: Accessible.StaticText
                Accessible.name: spoken
            }
            RichText {
                id: body
                objectName: "body"
                x: head.rowBox.x
                y: head.rowBox.bottom + Kit.r(2)
                width: head.rowBox.width
                text: line.event.body ?? ""
                size: 13
                lineHeight: 20
                selectable: false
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
