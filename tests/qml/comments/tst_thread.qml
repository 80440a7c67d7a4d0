import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The comment thread: the reply block with and without replies, whom a reply names, a failed
// reply keeping the composer and its text, a success closing it before the data shows, the
// line and indents, and replies kept by id across a reload.
TestCase {
    id: testCase
    name: "CommentThreadView"
    width: 800
    height: 700
    visible: true
    when: windowShown
    Env.textScale: LayoutScale.value

    property var sent: []
    property var hold: null
    property var order: []

    readonly property var actions: CommentKit.actions(
        function(c) { return "vusk://task/t1?comment=" + c.id },
        function(c, m) { return Promise.resolve(true) },
        function(c) {})

    function c(id, name, mine, body) {
        return CommentKit.comment({ id: id, authorId: id, authorName: name, mine: mine,
                                    body: body || "Text of " + id, at: driver.now - 600 })
    }

    Component {
        id: threadComponent
        CommentThreadView {
            x: 40
            y: 40
            width: 520
            actions: testCase.actions
            replyLine: true
            send: function(markup) {
                testCase.sent.push(markup)
                return new Promise(function(resolve) { testCase.hold = resolve })
            }
        }
    }
    function make(props) {
        const t = createTemporaryObject(threadComponent, testCase, props)
        verify(t)
        return t
    }
    function init() {
        driver.seed()
        sent = []
        hold = null
        order = []
    }
    function cleanup() { LayoutScale.value = 1.0 }
    function block(t) { return findChild(t, "replyBlock") }
    function rowOf(t, id) { return id === "root" ? findChild(t, "rootRow") : findChild(t, "reply:" + id) }
    function replyOn(t, id) {
        const r = rowOf(t, id)
        mouseMove(r, 100, 10)
        tryVerify(() => r.pill.enabled)
        mouseClick(findChild(r, "reply"))
    }

    function test_replyBlockOnlyWithRepliesOrAComposer() {
        const alone = make({ root: c("r", "Ann Lee", false), replies: [] })
        verify(!block(alone).visible)
        compare(alone.height, rowOf(alone, "root").height)
        replyOn(alone, "root")
        verify(block(alone).visible)
        compare(findChild(alone, "replyComposer").placeholder, "Reply to Ann Lee…")
        verify(!findChild(alone, "replyPrompt").visible)
        tryVerify(() => findChild(alone, "replyComposer").focused)
        keyClick(Qt.Key_Escape)
        verify(!alone.composing)
        verify(!block(alone).visible)

        const docs = make({ root: c("r", "Ann Lee", false), replies: [c("a", "Grace Hopper", false)],
                            replyLine: false, y: 300 })
        verify(block(docs).visible)
        verify(!findChild(docs, "replyPrompt").visible)
        const a = rowOf(docs, "a")
        mouseMove(a, a.width / 2, 10)
        tryVerify(() => a.pill.enabled)
        verify(!findChild(a, "reply").visible)
    }

    function test_promptAndLayout() {
        LayoutScale.value = 1.5
        const t = make({ root: c("r", "Ann Lee", false),
                         replies: [c("a", "Grace Hopper", false), c("b", "Ada Lovelace", true)] })
        const prompt = findChild(t, "replyPrompt")
        verify(prompt.visible)
        compare(prompt.height, 45)
        compare(findChild(t, "threadLine").x, 17)  // round(11 x 1.5)
        compare(findChild(t, "threadLine").width, 3)
        compare(findChild(t, "threadLine").height, block(t).height)
        compare(rowOf(t, "a").mapToItem(t, 0, 0).x, 17 + 33)
        verify(rowOf(t, "a").y < rowOf(t, "b").y)
        compare(findChild(rowOf(t, "a"), "header").mapToItem(rowOf(t, "a"), 0, 0).x, 30 + 15)
        // The prompt answers the last reply: one's own, so the root's author.
        mouseClick(prompt, prompt.width - 5, 5)
        compare(t.replyingTo, "Ann Lee")
    }

    function test_startNamesTheFirstAuthorNotOneself_data() {
        return [
            { tag: "another's reply", on: "a", name: "Grace Hopper", placeholder: "Reply to Grace Hopper…" },
            { tag: "own reply", on: "b", name: "Ann Lee", placeholder: "Reply to Ann Lee…" },
        ]
    }
    function test_startNamesTheFirstAuthorNotOneself(data) {
        const t = make({ root: c("r", "Ann Lee", false),
                         replies: [c("a", "Grace Hopper", false), c("b", "Ada Lovelace", true)] })
        replyOn(t, data.on)
        compare(t.replyingTo, data.name)
        compare(findChild(t, "replyComposer").placeholder, data.placeholder)
    }

    function test_allOwnNamesNobodyAndAnotherStartKeepsTheText() {
        const t = make({ root: c("r", "Ada Lovelace", true), replies: [c("b", "Ada Lovelace", true)] })
        replyOn(t, "b")
        compare(t.replyingTo, "")
        const composer = findChild(t, "replyComposer")
        compare(composer.placeholder, "Reply…")
        tryVerify(() => composer.focused)
        keyClick("h")
        keyClick("i")
        t.start(c("x", "Grace Hopper", false))
        compare(findChild(t, "replyComposer"), composer)
        compare(composer.placeholder, "Reply to Grace Hopper…")
        compare(composer.editor.markup, "hi")
    }

    function test_aFailedReplyKeepsComposerAndText() {
        const t = make({ root: c("r", "Ann Lee", false), replies: [] })
        replyOn(t, "root")
        const composer = findChild(t, "replyComposer")
        tryVerify(() => composer.focused)
        for (const ch of " On it ") keyClick(ch)
        keyClick(Qt.Key_Return)
        compare(sent, ["On it"])
        verify(composer.field.textArea.readOnly)
        hold(false)
        tryVerify(() => !composer.sending)
        compare(findChild(t, "replyComposer"), composer)
        compare(composer.editor.markup, " On it ")
        verify(t.composing)
    }

    function test_aSuccessClosesTheComposerBeforeTheDataShows() {
        const t = make({ root: c("r", "Ann Lee", false), replies: [] })
        replyOn(t, "root")
        const composer = findChild(t, "replyComposer")
        composer.editor.load("Done")
        composer.submit()
        hold(true)
        tryVerify(() => !t.composing)
        verify(!block(t).visible)  // no replies yet: the block goes with the composer
        t.replies = [c("n", "Ada Lovelace", true, "Done")]
        verify(block(t).visible)
        verify(rowOf(t, "n"))
    }

    function test_aReloadKeepsRowsById() {
        const t = make({ root: c("r", "Ann Lee", false),
                         replies: [c("a", "Grace Hopper", false), c("b", "Ada Lovelace", true)] })
        const b = rowOf(t, "b")
        b.editing = true
        t.replies = [c("z", "Ann", false), c("a", "Grace Hopper", false, "Changed"),
                     c("b", "Ada Lovelace", true)]
        compare(rowOf(t, "b"), b)
        verify(b.editing)
        compare(rowOf(t, "a").comment.body, "Changed")
        tryVerify(() => rowOf(t, "z").y < rowOf(t, "a").y)
    }

    property real clock: 0
    Component {
        id: boundComponent
        CommentThreadView {
            width: 400
            actions: testCase.actions
            root: CommentKit.comment({ id: "r", authorName: "Ann Lee", at: testCase.clock })
            replies: [CommentKit.comment({ id: "a", authorName: "Grace Hopper", body: "One", at: testCase.clock })]
        }
    }
    function test_boundRepliesFollowTheirValues() {
        clock = 0
        const t = createTemporaryObject(boundComponent, testCase)
        compare(rowOf(t, "a").comment.authorName, "Grace Hopper")
        clock = driver.now
        compare(rowOf(t, "a").comment.at, driver.now)
        compare(rowOf(t, "a").comment.authorName, "Grace Hopper")
        compare(findChild(rowOf(t, "a"), "author").text, "Grace Hopper")
    }

    function test_highlightedRows() {
        const t = make({ root: c("r", "Ann Lee", false), replies: [c("a", "Grace Hopper", false)],
                         highlighted: "a" })
        verify(rowOf(t, "a").highlighted)
        verify(!rowOf(t, "root").highlighted)
        t.highlighted = "r"
        verify(rowOf(t, "root").highlighted)
        t.highlighted = undefined
        verify(!rowOf(t, "root").highlighted)
    }
}
