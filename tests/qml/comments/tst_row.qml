import QtQuick
import QtQuick.Controls
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The comment row: the menu by author and administrator, the pill and tint under the pointer,
// editing in place with a saved or refused edit, what is copied, the header's order, and its
// metrics at a text scale of 1.5.
TestCase {
    id: testCase
    name: "CommentRow"
    width: 800
    height: 600
    visible: true
    when: windowShown
    Env.textScale: LayoutScale.value

    property var calls: []
    property var editAnswer: true

    readonly property var actions: CommentKit.actions(
        function(c) { return "vusk://task/t1?comment=" + c.id },
        function(c, markup) {
            testCase.calls.push("edit " + c.id + " " + markup)
            return Promise.resolve(testCase.editAnswer)
        },
        function(c) { testCase.calls.push("delete " + c.id) })

    function comment(fields) {
        return CommentKit.comment(Object.assign({
            id: "c1", authorId: "u2", authorName: "Ann Lee",
            body: "See [Roadmap](vusk://page/" + driver.pageId + ")",
            at: driver.now - 30, edited: false, mine: false, pending: false }, fields))
    }

    Component {
        id: rowComponent
        CommentRow {
            x: 60
            y: 100
            width: 480
            size: 24
            actions: testCase.actions
        }
    }
    Rectangle { id: away; x: 700; y: 500; width: 20; height: 20 }

    function make(fields, props) {
        const r = createTemporaryObject(rowComponent, testCase,
                                        Object.assign({ comment: comment(fields) }, props || {}))
        verify(r)
        return r
    }
    function init() {
        driver.seed()
        calls = []
        editAnswer = true
        mouseMove(away, 5, 5)
    }
    function cleanup() { LayoutScale.value = 1.0 }

    function openMenu(r) {
        mouseClick(r, 200, 10, Qt.RightButton)
        tryVerify(() => r.menu !== null && r.menu.opened)
        return r.menu
    }
    function menuShows(menu) {
        const out = []
        for (let i = 0; i < menu.count; ++i) out.push(menu.itemAt(i).objectName)
        return out
    }
    function choose(menu, item) {
        for (let i = 0; i < menu.count; ++i)
            if (menu.itemAt(i).objectName === item) {
                menu.itemAt(i).triggered()
                menu.close()
                return
            }
        fail("no " + item)
    }

    function test_menuByAuthorAndAdministrator_data() {
        return [
            { tag: "another's", mine: false, admin: false, items: ["copyLink", "copyText"] },
            { tag: "another's, admin", mine: false, admin: true,
              items: ["copyLink", "copyText", "divider", "delete"] },
            { tag: "own", mine: true, admin: false,
              items: ["edit", "copyLink", "copyText", "divider", "delete"] },
        ]
    }
    function test_menuByAuthorAndAdministrator(data) {
        driver.seed(data.admin)
        const r = make({ mine: data.mine })
        const menu = openMenu(r)
        compare(menuShows(menu), data.items)
        if (data.items.indexOf("delete") >= 0) {
            const del = findChild(menu, "delete")
            compare(del.text, "Delete…")
            compare(del.palette.windowText, Signal.danger)
            choose(menu, "delete")
            compare(calls, ["delete c1"])
        }
        // The More button opens the same menu.
        menu.close()
        tryVerify(() => !menu.visible)
        mouseMove(r, 200, 10)
        tryVerify(() => r.pill.enabled)
        mouseClick(findChild(r, "more"))
        tryVerify(() => r.menu.opened)
        compare(menuShows(r.menu), data.items)
        r.menu.close()
    }

    function test_pointerShowsThePillAndTint() {
        const r = make({}, { reply: null })
        const tint = findChild(r, "tint")
        compare(r.pill.opacity, 0)
        verify(!r.pill.enabled)
        compare(tint.color, Qt.rgba(0, 0, 0, 0))
        mouseMove(r, 100, 20)
        tryVerify(() => r.hovering)
        compare(r.pill.opacity, 1)
        verify(r.pill.enabled)
        compare(tint.color, Kit.alpha(Env.theme.text, 0.032))
        verify(!findChild(r, "reply").visible)  // no reply callback, no Reply button
        mouseMove(away, 5, 5)
        tryVerify(() => !r.hovering)
        compare(r.pill.opacity, 0)
        // Highlighted: the same tint, pointer or not.
        r.highlighted = true
        compare(tint.color, Kit.alpha(Env.theme.text, 0.032))
        const tint2 = tint.color
        mouseMove(r, 100, 20)
        tryVerify(() => r.hovering)
        compare(tint.color, tint2)
    }

    function test_copyingPutsOnePlainString() {
        const r = make()
        mouseMove(r, 100, 20)
        tryVerify(() => r.pill.enabled)
        mouseClick(findChild(r, "copyLink"))
        compare(Clipboard.text(), "vusk://task/t1?comment=c1")
        compare(Clipboard.formats(), ["text/plain"])
        const menu = openMenu(r)
        choose(menu, "copyText")
        compare(Clipboard.text(), r.comment.body)  // the markup, not the chip's label
        choose(openMenu(r), "copyLink")
        compare(Clipboard.text(), "vusk://task/t1?comment=c1")
    }

    function test_editingInPlace_data() {
        return [{ tag: "saved", answer: true }, { tag: "refused", answer: false }]
    }
    function test_editingInPlace(data) {
        editAnswer = data.answer
        const r = make({ mine: true, body: "Looks good" })
        choose(openMenu(r), "edit")
        verify(r.editing)
        const composer = findChild(r, "editComposer")
        verify(composer)
        compare(composer.editor.markup, "Looks good")
        compare(composer.placeholder, "Edit your comment…")
        compare(findChild(composer, "send").label, "Save")
        tryVerify(() => composer.focused)
        verify(!findChild(r, "body").visible)
        // Under the pointer while editing: no tint, no pill; the menu still opens and Edit
        // again changes nothing.
        mouseMove(r, 100, 10)
        tryVerify(() => r.hovering)
        verify(!r.pill.enabled)
        compare(findChild(r, "tint").color, Qt.rgba(0, 0, 0, 0))
        choose(openMenu(r), "edit")
        compare(findChild(r, "editComposer"), composer)
        composer.focusField()
        keyClick(Qt.Key_End)
        keyClick("!")
        keyClick(Qt.Key_Return)
        compare(calls, ["edit c1 Looks good!"])
        if (data.answer) {
            tryVerify(() => !r.editing)
            verify(findChild(r, "body").visible)
        } else {
            tryVerify(() => !composer.sending)
            verify(r.editing)
            compare(composer.editor.markup, "Looks good!")
            keyClick(Qt.Key_Escape)
            verify(!r.editing)
        }
    }

    function test_headerReadsTimeEditedSpinner() {
        const r = make({ edited: true, pending: true })
        const time = findChild(r, "time")
        const edited = findChild(r, "edited")
        const pending = findChild(r, "pending")
        compare(time.text, "now")
        compare(edited.text, "· edited")
        verify(edited.visible && pending.visible)
        verify(findChild(r, "author").x < time.x)
        verify(time.x < edited.x && edited.x < pending.x)
        compare(pending.width, 12)
        const plain = make({ at: driver.now - 7200 })
        compare(findChild(plain, "time").text, "2h")
        verify(!findChild(plain, "edited").visible)
        verify(!findChild(plain, "pending").visible)
    }

    function test_metricsAtOneAndAHalf() {
        LayoutScale.value = 1.5
        const r = make({}, { size: 20, reply: function() {} })
        const body = findChild(r, "body")
        const header = findChild(r, "header")
        compare(header.mapToItem(r, 0, 0).y, 12)
        compare(r.height - (body.mapToItem(r, 0, 0).y + body.height), 12)
        const tint = findChild(r, "tint")
        compare(tint.x, -15)
        compare(tint.width, r.width + 30)
        compare(header.mapToItem(r, 0, 0).x, 30 + 15)  // a size-20 avatar is 30 wide
        // The pill is made when the row is first hovered.
        mouseMove(r, r.width / 2, 10)
        tryVerify(() => r.pill.enabled)
        for (const name of ["reply", "copyLink", "more"]) {
            const b = findChild(r, name)
            compare(b.width, 36)
            compare(b.height, 36)
        }
        compare(r.pill.y, 9)
        compare(r.pill.x + r.pill.width, r.width + 15 - 12)
    }
}
