import QtQuick
import QtQuick.Layouts
import Vusk
import Vusk.Kit
import Vusk.RichText

// The comment kit: a thread with replies and an open composer, rows in each state, history rows
// in each time placement, the unfold row, the activity header and stacked avatars. `now` is the
// gallery's pinned clock in seconds.
Flow {
    id: kit
    property real now: 0
    spacing: 24

    readonly property var actions: CommentKit.actions(
        function(c) { return "vusk://task/t1?comment=" + c.id },
        function(c, m) { return Promise.resolve(true) },
        function(c) {})
    function comment(id, name, mine, body, ago, extra) {
        return CommentKit.comment(Object.assign({
            id: id, authorId: id, authorName: name, mine: mine, body: body, at: kit.now - ago
        }, extra || {}))
    }

    GallerySection {
        name: "comments-thread"
        CommentThreadView {
            id: thread
            width: Kit.r(460)
            replyLine: true
            actions: kit.actions
            root: kit.comment("r", "Grace Hopper", false,
                "Can we ship [ABC-12 Fix the login](vusk://task/0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07) this week? @Ann Lee has the numbers.",
                3 * 3600)
            replies: [
                kit.comment("a", "Ann Lee", false, "Yes, the numbers are in [Roadmap](vusk://page/0190b8a4-0000-7000-8000-00000000a001).", 2 * 3600),
                kit.comment("b", "Ada Lovelace", true, "Then let's do it on Thursday.", 300, { edited: true })
            ]
            send: function(m) { return Promise.resolve(false) }
            Component.onCompleted: start(root)
        }
    }
    GallerySection {
        name: "comments-thread-prompt"
        CommentThreadView {
            width: Kit.r(460)
            replyLine: true
            actions: kit.actions
            highlighted: "h"
            root: kit.comment("r2", "Ann Lee", false, "Who takes the release notes?", 26 * 3600)
            replies: [kit.comment("h", "Grace Hopper", false, "I will, linked from @Ada Lovelace's page.", 40 * 60)]
        }
    }
    GallerySection {
        name: "comments-rows"
        Column {
            spacing: Kit.r(8)
            width: Kit.r(460)
            CommentRow {
                objectName: "galleryHover"
                width: parent.width
                actions: kit.actions
                reply: function() {}
                comment: kit.comment("h1", "Grace Hopper", false, "Hovered: the tint and the pill.", 90)
            }
            CommentRow {
                width: parent.width
                size: 20
                actions: kit.actions
                comment: kit.comment("p1", "Ada Lovelace", true, "Pending and edited, no reply action.", 20,
                                     { pending: true, edited: true })
            }
            CommentRow {
                width: parent.width
                actions: kit.actions
                highlighted: true
                comment: kit.comment("l1", "Ann Lee", false, "Highlighted by a link.", 9 * 86400)
            }
            CommentRow {
                width: parent.width
                actions: kit.actions
                comment: kit.comment("e1", "Ada Lovelace", true, "Being edited in place with [Web](vusk://project/0190b8a4-0000-7000-8000-00000000b001).", 4000)
                Component.onCompleted: editing = true
            }
        }
    }
    GallerySection {
        name: "comments-history"
        Column {
            width: Kit.r(460)
            ActivityHeader { width: parent.width; following: true }
            ActivityHeader { width: parent.width; following: false }
            ActivityHeader { width: parent.width }
            Repeater {
                model: [
                    { time: CommentKit.Inline, expanded: undefined, ago: 30 },
                    { time: CommentKit.Inline, expanded: false, ago: 5 * 60 },
                    { time: CommentKit.Trailing, expanded: undefined, ago: 3 * 3600 },
                    { time: CommentKit.Trailing, expanded: true, ago: 3 * 86400 },
                    { time: CommentKit.Hidden, expanded: undefined, ago: 40 * 86400 },
                ]
                delegate: Item {
                    required property var modelData
                    width: Kit.r(460)
                    height: entry.height
                    // Shows how wide each entry is.
                    Rectangle {
                        width: entry.width
                        height: entry.height
                        color: Kit.alpha(Env.theme.accent, 0.06)
                    }
                    HistoryRow {
                        id: entry
                        width: modelData.time === CommentKit.Inline && modelData.expanded === undefined
                               ? implicitWidth : parent.width
                        at: kit.now - modelData.ago
                        time: modelData.time
                        expanded: modelData.expanded
                        icon: Component { Avatar { name: "Ann Lee"; size: 16 } }
                        content: Component {
                            Row {
                                spacing: Kit.r(4)
                                HistoryName { name: "Ann Lee" }
                                VText { text: "moved it from" }
                                HistoryStatus { state: ({ name: "Todo", kind: 1, color: "#9CA3AF", progress: 0 }) }
                                VText { text: "to" }
                                HistoryStatus { state: ({ name: "In Progress", kind: 2, color: "#F2C94C", progress: 0.5 }) }
                            }
                        }
                    }
                }
            }
            ShowEarlierRow { width: parent.width; count: 3 }
            ShowEarlierRow { width: parent.width; count: 1 }
            ShowEarlierRow { width: parent.width; label: "Show earlier activity" }
        }
    }
    GallerySection {
        name: "comments-composers"
        Column {
            spacing: Kit.r(12)
            width: Kit.r(420)
            CommentComposer { width: parent.width; placeholder: "Leave a comment…" }
            CommentComposer {
                width: parent.width
                placeholder: "Leave a comment…"
                attach: true
                Component.onCompleted: editor.load("Ready to send")
            }
            // The focused look, which needs no active window.
            ComposerBox {
                width: parent.width
                focused: true
                VText {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    Layout.preferredHeight: Kit.r(26)
                    verticalAlignment: Text.AlignVCenter
                    text: "A focused box"
                    size: 13
                }
                SendButton { Layout.alignment: Qt.AlignBottom; icon: "checkmark"; enabled: false }
            }
            Row {
                spacing: Kit.r(12)
                StackedAvatars { names: ["Ann Lee"]; size: 20 }
                StackedAvatars { names: ["Ann Lee", "Grace Hopper", "Ada Lovelace"]; size: 20 }
                StackedAvatars { names: ["Ann Lee", "Grace Hopper", "Ada Lovelace", "Ann", "Gus Guest"]; size: 24 }
            }
        }
    }
}
