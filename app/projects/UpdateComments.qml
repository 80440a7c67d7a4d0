import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Projects

// The discussion under an update: its threads and, unless the update still waits for the server,
// a composer. Deleting a comment asks first.
Column {
    id: comments
    property var update
    property string projectId
    property var deleting: null
    readonly property var threads: update ? update.comments : []
    // Keyed by the first comment: a new record keeps each thread and the reply typed in it.
    UpdateThreads { id: keyed; update: comments.update }
    readonly property var actions: CommentKit.actions(
        function(c) { return "vusk://project/" + comments.projectId + "?comment=" + c.id },
        function(c, text) { return ProjectsState.editComment(c.id, text) },
        function(c) { comments.deleting = c })

    function threadComment(c) {
        return CommentKit.comment({ id: c.id, authorId: c.authorId, authorName: c.authorName,
                                    body: c.body, at: c.createdAt, edited: c.edited,
                                    mine: c.mine, pending: c.pending })
    }

    leftPadding: Kit.r(28)
    spacing: Kit.r(8)

    Repeater {
        model: keyed.rows
        CommentThreadView {
            required property var thread
            objectName: "thread"
            width: comments.width - comments.leftPadding
            root: comments.threadComment(thread.comment)
            replies: thread.replies.map(r => comments.threadComment(r))
            actions: comments.actions
            replyLine: true
            highlighted: Shared.highlightedComment
            send: function(markup) { return ProjectsState.commentOn(comments.update.id, thread.comment.id, markup) }
        }
    }
    CommentComposer {
        objectName: "commentComposer"
        visible: !!(comments.update && !comments.update.pending)
        width: comments.width - comments.leftPadding
        placeholder: "Leave a comment…"
        icon: "arrow.up"
        send: function(markup) { return ProjectsState.commentOn(comments.update.id, undefined, markup) }
    }

    onDeletingChanged: if (deleting) presenter.commentId = deleting.id
    ModalPresenter {
        id: presenter
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        presented: comments.deleting !== null
        properties: ({ title: "Delete this comment?",
                       message: "It's removed for everyone, with its replies. This can't be undone.",
                       action: "Delete comment" })
        property string commentId
        onPresentedChanged: if (!presented) comments.deleting = null
        onDone: ProjectsState.deleteComment(commentId)
    }
}
