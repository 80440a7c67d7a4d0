import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// Rendered bodies: markup of other kinds stays literal, the plain forms and their pitch, the rich
// form's rows, chips for mentions and references, gone ones only against a known catalogue, and
// the accessible name.
TestCase {
    id: testCase
    name: "RichText"
    width: 700
    height: 600
    visible: true
    when: windowShown

    Component {
        id: body
        RichText { width: 400 }
    }

    function init() {
        driver.seed()
        LayoutScale.value = 1.0
    }

    function make(props) { return createTemporaryObject(body, testCase, props) }

    function chips(item) {
        const out = []
        const stack = [item]
        while (stack.length > 0) {
            const it = stack.shift()
            if (it.look !== undefined && it.ref !== undefined) out.push(it)
            for (let i = 0; i < it.children.length; ++i) stack.push(it.children[i])
        }
        return out
    }

    function test_otherMarkupStaysLiteral() {
        const rich = make({ text: "<b>x</b> **y** &amp;" })
        compare(rich.form, "text")
        const label = findChild(rich, "plainText")
        compare(label.text, "<b>x</b> **y** &amp;")
        compare(label.textFormat, Text.PlainText)
        verify(label.contentWidth > 0)
        // The same inside the rich form's words.
        const mixed = make({ text: "<b>x</b> @Ann" })
        compare(mixed.form, "rich")
        const flow = findChild(mixed, "flow")
        tryVerify(() => flow.rowCount === 1)
        compare(flow.runs, ["<b>x</b> "])
    }

    function test_plainForms() {
        const text = make({ text: "Ann Lee without an at sign", lineHeight: 20, size: 13 })
        compare(text.form, "text")
        compare(findChild(text, "plainText").lineHeight, 20)
        compare(findChild(text, "plainText").lineHeightMode, Text.FixedHeight)
        const tight = make({ text: "tight", lineHeight: 14, size: 13 })
        compare(findChild(tight, "plainText").lineHeightMode, Text.ProportionalHeight)
        const doc = make({ text: "body <i>text</i>", prefix: "Ada", suffix: " \u00B7 edited" })
        compare(doc.form, "document")
        const edit = findChild(doc, "plainDocument")
        compare(edit.text, "Ada body <i>text</i> \u00B7 edited")
        verify(!edit.selectByMouse)
        const selectable = make({ text: "pick me", selectable: true })
        compare(selectable.form, "document")
        verify(findChild(selectable, "plainDocument").selectByMouse)
        const broken = make({ text: "[x](vusk://Page/abc)" })
        compare(findChild(broken, "plainText").text, "[x](vusk://Page/abc)")
    }

    // The edit of the document form is filled once made, and filled anew when a change of form
    // makes another; it wraps at the body's width and tells its height.
    function test_aDocumentFollowsItsBody() {
        failOnWarning(/TypeError/)
        const words = "a body long enough to wrap at the width of the body, twice over or more"
        const doc = make({ text: words, selectable: true, suffix: " (edited)", lineHeight: 21, size: 14 })
        let edit = findChild(doc, "plainDocument")
        compare(edit.text, words + " (edited)")
        compare(edit.width, 400)
        verify(edit.lineCount > 1)
        compare(doc.implicitHeight, edit.implicitHeight)
        compare(edit.implicitHeight, 21 * edit.lineCount)
        doc.text = "now @Ann"
        compare(doc.form, "rich")
        doc.text = "plain again"
        compare(doc.form, "document")
        edit = findChild(doc, "plainDocument")
        compare(edit.text, "plain again (edited)")
        compare(edit.lineCount, 1)
        compare(doc.implicitHeight, 21)
    }

    function test_richRowsAndChips() {
        const rich = make({
            text: "Hi @ann lee\n\nsee [Old title](vusk://task/" + driver.id("task") + ") and [Lost](vusk://page/" +
                  driver.id("gone") + ")"
        })
        compare(rich.form, "rich")
        const flow = findChild(rich, "flow")
        tryVerify(() => flow.rowCount === 3)
        compare(flow.lineHeight, 20)
        const found = chips(rich)
        compare(found.length, 3)
        compare(found[0].look.text, "@Ann Lee")
        compare(found[0].ref.id, "u2")
        compare(found[1].look.lead, "ABC-12")
        compare(found[1].look.text, "Fix the login")
        verify(!found[1].gone)
        verify(found[2].gone)
        compare(found[2].opacity, 0.55)
        compare(rich.Accessible.name, "Hi @ann lee\n\nsee Old title and Lost")
        // An empty catalogue knows of nothing gone.
        driver.seed(true)
        tryVerify(() => !chips(rich)[2].gone)
    }

    function test_wordsAndChipsShareTheirRowsMiddle() {
        const rich = make({ width: 640, text: "Ping @Ann Lee and [ABC-12 x](vusk://task/" + driver.id("task") + ") now" })
        const flow = findChild(rich, "flow")
        tryVerify(() => flow.rowCount === 1)
        const middles = []
        for (let i = 0; i < flow.children.length; ++i) {
            const item = flow.children[i]
            if (!item.visible) continue
            verify(item.height > 0)
            middles.push(item.y + item.height / 2)
        }
        compare(middles.length, 5, "three runs of words and two chips")
        for (const m of middles) fuzzyCompare(m, middles[0], 0.01)
        compare(flow.implicitHeight, 24, "the task chip's height")
    }

    function test_mentionsFollowTheMembers() {
        const rich = make({ text: "ask @Grace Hopper" })
        compare(rich.form, "rich")
        compare(chips(rich)[0].ref.id, "u4")
        compare(chips(rich)[0].look.text, "@Grace Hopper")
    }

    function test_theRichFormWraps() {
        const rich = make({ text: "@Ann " + "word ".repeat(40), lineHeight: 20 })
        const flow = findChild(rich, "flow")
        tryVerify(() => flow.rowCount > 1)
        // The words of a row are drawn as one run, and together they are the body's text.
        compare(flow.runs.length, flow.rowCount)
        compare(flow.runs.join(""), " " + "word ".repeat(40))
        compare(rich.implicitHeight, flow.implicitHeight)
        verify(flow.implicitHeight >= 20 * flow.rowCount)
        LayoutScale.value = 1.5
        tryCompare(flow, "lineHeight", 30)
    }
}
