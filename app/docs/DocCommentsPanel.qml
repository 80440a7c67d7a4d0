import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Docs

// The page's comment threads beside the editor, in the document's order: the draft on a
// selection first, the active thread open with its replies and a reply box, the others folded.
Rectangle {
    id: panel
    objectName: "commentsPanel"
    required property DocPageModel page
    readonly property DocPageLogic logic: page.logic
    readonly property color rule: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    readonly property color backing: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.04 : 0.018)
    property var deleting: null  // {id, root, thread}
    color: Env.theme.window
    Env.fontSize: 13

    Item {
        id: header
        width: parent.width
        height: Kit.r(48)
        Row {
            anchors.left: parent.left
            anchors.leftMargin: Kit.r(18)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            VText { text: "Comments"; weight: Kit.semibold; color: Env.theme.text }
            VText {
                objectName: "openCount"
                text: panel.page.openCount + " open"
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(10)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            HoverButton {
                objectName: "showResolved"
                height: Kit.r(24)
                leftPadding: Kit.r(8)
                rightPadding: Kit.r(8)
                contentItem: VText {
                    text: panel.logic.showResolved ? "Hide resolved" : "Show resolved"
                    size: 12
                    color: Env.theme.muted
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: panel.logic.showResolved = !panel.logic.showResolved
            }
            HoverButton {
                objectName: "closeComments"
                width: Kit.r(24)
                height: Kit.r(24)
                Accessible.name: "Close Comments"
                C.ToolTip.text: "Close Comments"
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                contentItem: Item {
                    SymbolIcon { anchors.centerIn: parent; name: "xmark"; size: 11; color: Env.theme.muted }
                }
                onClicked: panel.logic.close()
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: Kit.r(1); color: panel.rule }
    }

    C.ScrollView {
        id: scroll
        objectName: "threadScroll"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: availableWidth
        Column {
            id: list
            x: Kit.r(18)
            y: Kit.r(16)
            width: scroll.availableWidth - Kit.r(36)
            spacing: Kit.r(14)

            Item {
                objectName: "draftBlock"
                visible: panel.logic.draftId.length > 0
                width: list.width
                height: visible ? draftColumn.height : 0
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -Kit.r(12)
                    radius: Kit.r(10)
                    color: panel.backing
                }
                Column {
                    id: draftColumn
                    width: parent.width
                    spacing: Kit.r(8)
                    QuoteRow { width: parent.width; quote: panel.logic.draftQuote }
                    Loader {
                        width: parent.width
                        active: panel.logic.draftId.length > 0
                        sourceComponent: CommentComposer {
                            objectName: "draftComposer"
                            width: parent ? parent.width : 0
                            placeholder: "Add a comment…"
                            autofocus: true
                            cancel: function() { panel.logic.cancel(panel.logic.draftId) }
                            send: function(markup) { return panel.page.sendDraft(markup) }
                        }
                    }
                }
            }

            Repeater {
                model: panel.page.threads
                delegate: Column {
                    id: block
                    required property var modelData
                    required property int index
                    objectName: "thread:" + modelData.id
                    width: list.width
                    spacing: Kit.r(14)
                    readonly property var actions: CommentKit.actions(
                        function(c) { return panel.page.threadLink(block.modelData.id) },
                        function(c, text) { return panel.page.edit(c.id, text) },
                        function(c) {
                            panel.deleting = { id: c.id, root: c.id === block.modelData.root.id,
                                               thread: block.modelData.id }
                        })
                    Rectangle {
                        visible: block.index > 0 || panel.logic.draftId.length > 0
                        width: parent.width
                        height: Kit.r(1)
                        color: panel.rule
                    }
                    Item {
                        width: parent.width
                        height: body.height
                        opacity: block.modelData.resolved && !block.modelData.active ? 0.7 : 1
                        Rectangle {
                            visible: block.modelData.active
                            anchors.fill: parent
                            anchors.margins: -Kit.r(12)
                            radius: Kit.r(10)
                            color: panel.backing
                        }
                        TapHandler {
                            enabled: !block.modelData.active
                            onTapped: panel.logic.pick(block.modelData.id)
                        }
                        Column {
                            id: body
                            width: parent.width
                            spacing: Kit.r(8)
                            QuoteRow {
                                width: parent.width
                                quote: block.modelData.quote
                                resolvable: block.modelData.active
                                resolved: block.modelData.resolved
                                onResolve: panel.page.toggleResolved(block.modelData.id)
                            }
                            Loader {
                                active: block.modelData.active
                                visible: active
                                x: Kit.r(8)
                                width: parent.width - Kit.r(16)
                                sourceComponent: CommentThreadView {
                                    root: block.modelData.root
                                    replies: block.modelData.replies
                                    actions: block.actions
                                    send: function(markup) { return panel.page.reply(block.modelData.id, markup) }
                                }
                            }
                            VText {
                                visible: block.modelData.active && block.modelData.resolved
                                x: Kit.r(8)
                                text: block.modelData.resolvedLine
                                textFormat: Text.PlainText
                                size: 12
                                color: Env.theme.muted
                            }
                            Loader {
                                active: block.modelData.active
                                visible: active
                                width: parent.width
                                sourceComponent: CommentComposer {
                                    objectName: "replyComposer"
                                    width: parent ? parent.width : 0
                                    placeholder: "Reply…"
                                    send: function(markup) { return panel.page.reply(block.modelData.id, markup) }
                                }
                            }
                            Loader {
                                active: !block.modelData.active
                                visible: active
                                x: Kit.r(8)
                                width: parent.width - Kit.r(16)
                                sourceComponent: CommentRow {
                                    comment: block.modelData.root
                                    size: 24
                                    actions: block.actions
                                }
                            }
                            Row {
                                objectName: "repliesSummary"
                                visible: !block.modelData.active && block.modelData.replies.length > 0
                                leftPadding: Kit.r(34)
                                spacing: Kit.r(6)
                                StackedAvatars { names: block.modelData.authors; size: 16 }
                                VText {
                                    text: block.modelData.repliesText
                                    textFormat: Text.PlainText
                                    size: 12
                                    color: Env.theme.muted
                                }
                            }
                        }
                    }
                }
            }

            VText {
                objectName: "noComments"
                visible: panel.page.threads.length === 0 && panel.logic.draftId.length === 0
                width: list.width
                wrapMode: Text.WordWrap
                text: "No comments yet. Select some text and choose Comment to start a thread."
                color: Env.theme.muted
            }
        }
    }

    ModalPresenter {
        id: deletePresenter
        objectName: "deleteComment"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        presented: panel.deleting !== null && properties.title !== undefined
        properties: panel.deleting === null ? ({}) : ({
            title: "Delete this comment?",
            message: panel.page.deleteMessage(panel.deleting.root),
            action: "Delete comment" })
        // Kept past the close, which comes before the confirmation's answer.
        property var asked: null
        onPresentedChanged: if (presented) asked = panel.deleting; else panel.deleting = null
        onDone: if (asked) panel.page.deleteComment(asked.id, asked.root, asked.thread)
    }
}
