import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import "Thenable.js" as Thenable

// One comment thread: the root comment, its replies indented behind a thin thread line, and on
// demand a reply composer at their foot. Every reply goes through `send` (a thenable of a Bool,
// or a Bool); the person answered only shapes the placeholder.
Column {
    id: thread
    property threadComment root
    // ThreadComment values, shown in this order.
    property var replies: []
    property commentActions actions
    property var send: function(markup) { return false }
    property bool replyLine: false
    // A comment id, or undefined.
    property var highlighted: undefined

    // Undefined: no composer; a string: the name answered, empty for nobody else.
    property var replyingTo: undefined
    readonly property bool composing: replyingTo !== undefined
    readonly property var life: ({ alive: true })

    function start(comment) { replyingTo = CommentKit.replyName(comment, root) }
    // On a success the composer goes before it hears of it.
    function sendReply(markup) {
        const f = thread.send
        return Thenable.map(f(markup), life, function(ok) {
            if (ok === true) thread.replyingTo = undefined
            return ok
        })
    }

    spacing: Kit.r(2)
    Component.onDestruction: life.alive = false

    CommentModel {
        id: list
        comments: thread.replies
    }

    CommentRow {
        objectName: "rootRow"
        width: thread.width
        comment: thread.root
        size: 24
        actions: thread.actions
        reply: thread.replyLine ? function() { thread.start(thread.root) } : null
        highlighted: thread.highlighted !== undefined && thread.highlighted === thread.root.id
    }

    Item {
        id: block
        objectName: "replyBlock"
        visible: list.count > 0 || thread.composing
        width: thread.width
        height: visible ? replyColumn.height : 0

        Rectangle {
            objectName: "threadLine"
            x: Kit.r(11)
            width: Kit.r(2)
            height: block.height
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)
        }
        Column {
            id: replyColumn
            x: Kit.r(11) + Kit.r(22)
            width: block.width - x
            spacing: Kit.r(2)

            Repeater {
                model: list
                delegate: CommentRow {
                    id: replyRow
                    // The row's own `comment`, fed from the role; a required property of that
                    // name would stand in for it.
                    required property var model
                    comment: model.comment
                    objectName: "reply:" + comment.id
                    width: replyColumn.width
                    size: 20
                    actions: thread.actions
                    reply: thread.replyLine ? function() { thread.start(replyRow.comment) } : null
                    highlighted: thread.highlighted !== undefined
                                 && thread.highlighted === comment.id
                }
            }
            Loader {
                id: composerLoader
                active: thread.composing
                visible: active
                width: replyColumn.width
                sourceComponent: Item {
                    implicitHeight: composer.height + 2 * Kit.r(4)
                    CommentComposer {
                        id: composer
                        objectName: "replyComposer"
                        y: Kit.r(4)
                        width: parent.width
                        placeholder: CommentKit.replyPlaceholder(thread.replyingTo ?? "")
                        initial: ""
                        icon: "arrow.up"
                        attach: false
                        autofocus: true
                        pickerAbove: false
                        cancel: function() { thread.replyingTo = undefined }
                        send: thread.sendReply
                    }
                }
            }
            Item {
                id: prompt
                objectName: "replyPrompt"
                visible: !thread.composing && thread.replyLine
                width: replyColumn.width
                height: Kit.r(30)
                Accessible.role: Accessible.Button
                Accessible.name: "Reply…"
                Accessible.onPressAction: prompt.open()
                function open() {
                    thread.start(list.last !== undefined ? list.last : thread.root)
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(8)
                    Avatar {
                        anchors.verticalCenter: parent.verticalCenter
                        name: CommentKit.meName(SessionCore, SessionCore.members)
                        size: 20
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Reply…"
                        size: 13
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
                TapHandler { onTapped: prompt.open() }
            }
        }
    }
}
