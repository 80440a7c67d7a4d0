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
    required property DocScreenLogic page
    readonly property DocPageLogic logic: page.logic
    readonly property color rule: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    readonly property color backing: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.04 : 0.018)
    property var deleting: null  // {id, root, thread}
    color: Env.theme.window
    Env.fontSize: 13

    // A thread made active while the panel shows comes to the top of the list, once its row
    // exists (a sent draft's thread arrives with the next reload). The panel is made when the
    // pane opens, at the top, whatever thread is active then.
    property string scrollTarget
    Connections {
        target: panel.logic
        function onActiveThreadChanged() {
            panel.scrollTarget = panel.visible ? panel.logic.activeThread : ""
            // After the rows it changes are laid out again.
            // Qt 6.4's type file declares Qt.callLater a property: its lint is wrong to flag the call.
            Qt.callLater(panel.scrollToTarget) // qmllint disable type
        }
    }
    Connections {
        target: panel.page
        // Qt 6.4's type file declares Qt.callLater a property: its lint is wrong to flag the call.
        function onThreadsChanged() { Qt.callLater(panel.scrollToTarget) } // qmllint disable type
    }
    function scrollToTarget() {
        if (scrollTarget.length === 0) return
        const index = panel.page.threadIndex(scrollTarget)
        if (index < 0) return
        scrollTarget = ""
        // The row's top to the top of the list. The row may still be growing (the active one
        // opens), so the list's end is kept to once the scroll is over; a row not made yet is
        // placed by the list, from its estimate.
        list.forceLayout()
        const row = list.itemAtIndex(index)
        const from = list.contentY
        let to = row ? row.y : from
        if (!row) {
            list.positionViewAtIndex(index, ListView.Beginning)
            to = list.contentY
            list.contentY = from
        }
        scrolling.to = to
        scrolling.restart()
    }
    NumberAnimation {
        id: scrolling
        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutQuad
        onStopped: list.returnToBounds()
    }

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

    // Threads are made as they scroll into view: a page of hundreds opens at once.
    ListView {
        id: list
        objectName: "threadScroll"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        C.ScrollBar.vertical: C.ScrollBar {}
        readonly property real rowWidth: width - Kit.r(36)
        spacing: Kit.r(14)
        currentIndex: -1
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        model: panel.page.threadRows
        // The list's padding above and below is its header's and its footer's.
        header: Item {
            x: Kit.r(18)
            width: list.rowWidth
            height: Kit.r(16) + (draftBlock.visible ? draftBlock.height + list.spacing : 0)
            Item {
                id: draftBlock
                objectName: "draftBlock"
                y: Kit.r(16)
                visible: panel.logic.draftId.length > 0
                width: parent.width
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
        }
        delegate: Column {
            id: block
            required property var thread
            required property int index
            objectName: "thread:" + thread.id
            x: Kit.r(18)
            width: list.rowWidth
            spacing: Kit.r(14)
            readonly property var actions: CommentKit.actions(
                function(c) { return panel.page.threadLink(block.thread.id) },
                function(c, text) { return panel.page.edit(c.id, text) },
                function(c) {
                    panel.deleting = { id: c.id, root: c.id === block.thread.root.id,
                                       thread: block.thread.id }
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
                opacity: block.thread.resolved && !block.thread.active ? 0.7 : 1
                Rectangle {
                    visible: block.thread.active
                    anchors.fill: parent
                    anchors.margins: -Kit.r(12)
                    radius: Kit.r(10)
                    color: panel.backing
                }
                TapHandler {
                    enabled: !block.thread.active
                    onTapped: panel.logic.pick(block.thread.id)
                }
                Column {
                    id: body
                    width: parent.width
                    spacing: Kit.r(8)
                    QuoteRow {
                        width: parent.width
                        quote: block.thread.quote
                        resolvable: block.thread.active
                        resolved: block.thread.resolved
                        onResolve: panel.page.toggleResolved(block.thread.id)
                    }
                    Loader {
                        active: block.thread.active
                        visible: active
                        x: Kit.r(8)
                        width: parent.width - Kit.r(16)
                        sourceComponent: CommentThreadView {
                            root: block.thread.root
                            replies: block.thread.replies
                            actions: block.actions
                            send: function(markup) { return panel.page.reply(block.thread.id, markup) }
                        }
                    }
                    VText {
                        visible: block.thread.active && block.thread.resolved
                        x: Kit.r(8)
                        text: block.thread.resolvedLine
                        textFormat: Text.PlainText
                        size: 12
                        color: Env.theme.muted
                    }
                    Loader {
                        active: block.thread.active
                        visible: active
                        width: parent.width
                        sourceComponent: CommentComposer {
                            objectName: "replyComposer"
                            width: parent ? parent.width : 0
                            placeholder: "Reply…"
                            send: function(markup) { return panel.page.reply(block.thread.id, markup) }
                        }
                    }
                    Loader {
                        active: !block.thread.active
                        visible: active
                        x: Kit.r(8)
                        width: parent.width - Kit.r(16)
                        sourceComponent: CommentRow {
                            comment: block.thread.root
                            size: 24
                            actions: block.actions
                        }
                    }
                    Row {
                        objectName: "repliesSummary"
                        visible: !block.thread.active && block.thread.replies.length > 0
                        leftPadding: Kit.r(34)
                        spacing: Kit.r(6)
                        StackedAvatars { names: block.thread.authors; size: 16 }
                        VText {
                            text: block.thread.repliesText
                            textFormat: Text.PlainText
                            size: 12
                            color: Env.theme.muted
                        }
                    }
                }
            }
        }
        footer: Item {
            x: Kit.r(18)
            width: list.rowWidth
            height: (noComments.visible ? noComments.height : 0) + Kit.r(16)
            VText {
                id: noComments
                objectName: "noComments"
                visible: list.count === 0 && panel.logic.draftId.length === 0
                width: parent.width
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
        presented: panel.deleting !== null && "title" in properties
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
