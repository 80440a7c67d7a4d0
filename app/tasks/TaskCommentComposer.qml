import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Tasks

// The box for a new comment on a task; `pinned` at the foot of a pane, its picker opens above.
CommentComposer {
    id: box
    property string issueId
    property bool pinned: false

    TaskActivityModel { id: actions; app: SessionCore; issueId: box.issueId; listed: false }

    placeholder: "Leave a comment…"
    initial: ""
    icon: "arrow.up"
    attach: false
    autofocus: false
    pickerAbove: pinned
    cancel: null
    send: function(text) { return actions.comment(text) }
}
