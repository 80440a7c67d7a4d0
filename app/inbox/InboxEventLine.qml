import QtQuick
import QtQuick.Controls
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Inbox

// One event of the open row: a message or a comment as a small chat message; anything else as
// one drawn history line, the actor's name first, then what happened with its status chips.
Item {
    id: line
    property var event: ({})
    property var item: ({})
    readonly property bool message: InboxTexts.readsAsMessage(event.kind ?? 0)
    // Read again when the workspace's statuses arrive, so a move shows its chips; only a history
    // line that is begun reads it.
    readonly property int statuses: AppModel.tasks ? AppModel.tasks.workflowStates.count : 0
    readonly property var face: !message && !waiting && statuses >= 0
                                ? AppModel.inbox.eventLine(event, item) : ({})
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
            // The body, drawn as RichText shows it, its chips still links.
            RichFace {
                id: body
                objectName: "body"
                x: head.rowBox.x
                y: head.rowBox.bottom + Kit.r(2)
                width: head.rowBox.width
                height: implicitHeight
                text: line.event.body ?? ""
                source: AppModel.richtext
                size: 13
                lineHeight: 20
                Accessible.role: Accessible.StaticText
                Accessible.name: spoken
                // The help of the chip under the pointer, made while there is one.
                Loader {
                    active: body.help.length > 0
                    x: body.helpBox.x
                    y: body.helpBox.y
                    width: body.helpBox.width
                    height: body.helpBox.height
                    sourceComponent: Component {
                        Item {
                            ToolTip.delay: 600
                            ToolTip.text: body.help
                            ToolTip.visible: true
                        }
                    }
                }
            }
        }
    }
    Component {
        id: historyForm
        // The icon, the actor, what happened and the age, drawn; the age tells its full time
        // on hover.
        HistoryLineFace {
            objectName: "historyForm"
            height: implicitHeight
            name: line.event.actorName ?? ""
            eventLine: line.face
            age: InboxTime.ago(line.event.at ?? 0)
            Accessible.role: Accessible.StaticText
            Accessible.name: spoken
            Loader {
                active: parent.timeHovered
                x: parent.timeBox.x
                y: parent.timeBox.y
                width: parent.timeBox.width
                height: parent.timeBox.height
                sourceComponent: Component {
                    Item {
                        ToolTip.delay: 600
                        ToolTip.text: TaskTime.full(line.event.at ?? 0)
                        ToolTip.visible: true
                    }
                }
            }
        }
    }
}
