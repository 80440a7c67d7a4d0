import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Tasks

// What happened to a task and what was said about it: the follow toggle, its history with long
// runs folded, its threads where they started and, outside the inbox, the comment box. It needs
// only the task's id; the activity is the one the model holds.
Item {
    id: section
    property string issueId
    property bool inbox: false
    readonly property alias feed: feed
    readonly property var actions: CommentKit.actions(
        function(comment) { return feed.link(comment.id) },
        function(comment, text) { return feed.edit(comment.id, text) },
        function(comment) { feed.askDelete(comment) })

    implicitHeight: stack.y + stack.implicitHeight
    height: implicitHeight

    TaskActivityModel {
        id: feed
        app: SessionCore
        issueId: section.issueId
        inbox: section.inbox
        window: section.Window.window
    }

    Rectangle {
        objectName: "hairline"
        y: Kit.r(4)
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)
    }

    Column {
        id: stack
        y: Kit.r(4) + Kit.r(22)
        width: parent.width
        spacing: Kit.r(10)

        ActivityHeader {
            objectName: "activityHeader"
            width: parent.width
            following: feed.following
            onToggleAsked: feed.toggleFollow()
        }
        Column {
            objectName: "items"
            width: parent.width
            spacing: Kit.r(8)
            Repeater {
                model: feed
                delegate: Loader {
                    id: entry
                    required property string kind
                    required property string rowKey
                    required property int count
                    required property string foldId
                    required property string actorName
                    required property var at
                    required property var line
                    required property var root
                    required property var replies
                    objectName: kind + "." + rowKey
                    width: stack.width
                    sourceComponent: kind === "fold" ? foldRow : kind === "thread" ? threadRow : historyRow
                    Component {
                        id: historyRow
                        TaskHistoryRow {
                            width: entry.width
                            at: entry.at
                            actorName: entry.actorName
                            line: entry.line
                        }
                    }
                    Component {
                        id: foldRow
                        ShowEarlierRow {
                            width: entry.width
                            count: entry.count
                            onActivated: { const id = entry.foldId; feed.unfold(id) }
                        }
                    }
                    Component {
                        id: threadRow
                        Item {
                            width: entry.width
                            implicitHeight: thread.implicitHeight + 2 * Kit.r(8)
                            height: implicitHeight
                            CommentThreadView {
                                id: thread
                                y: Kit.r(8)
                                width: parent.width
                                root: entry.root
                                replies: entry.replies
                                actions: section.actions
                                send: function(text) { return feed.reply(thread.root.id, text) }
                                replyLine: true
                                highlighted: TasksState.highlightedComment
                            }
                        }
                    }
                }
            }
            TaskCommentComposer {
                objectName: "composer"
                visible: !section.inbox
                width: parent.width
                issueId: section.issueId
                pinned: false
            }
        }
    }

    ModalPresenter {
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: ({ title: "Delete this comment?",
                       message: "It's removed for everyone, with its replies. This can't be undone.",
                       action: "Delete comment" })
        presented: feed.deleting !== undefined
        onPresentedChanged: if (!presented) feed.cancelDelete()
        onDone: feed.confirmDelete()
    }
}
