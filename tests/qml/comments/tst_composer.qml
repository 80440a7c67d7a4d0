import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The comment composer with a real field: what can be sent and how it is trimmed, a send held
// open (the field read-only, nothing sent twice), success and failure, the edit composer, focus
// on appearing or on a click, and where the picker shows.
TestCase {
    id: testCase
    name: "CommentComposer"
    width: 800
    height: 600
    visible: true
    when: windowShown
    Env.textScale: LayoutScale.value

    property var sent: []
    property var hold: null
    property var cancels: 0

    function sendHeld(markup) {
        sent.push(markup)
        return new Promise(function(resolve) { testCase.hold = resolve })
    }

    Component {
        id: composerComponent
        CommentComposer {
            x: 40
            y: 200
            width: 420
            placeholder: "Leave a comment…"
            send: testCase.sendHeld
            cancel: function() { testCase.cancels++ }
        }
    }

    function make(props) {
        const c = createTemporaryObject(composerComponent, testCase, props || {})
        verify(c)
        return c
    }
    function init() {
        sent = []
        hold = null
        cancels = 0
    }
    function cleanup() { LayoutScale.value = 1.0 }
    function type(text) { for (const ch of text) keyClick(ch) }
    function focusOn(c) {
        c.focusField()
        tryVerify(() => c.focused)
    }
    function sendButton(c) { return findChild(c, "send") }

    function test_blanksCannotBeSent() {
        const c = make()
        focusOn(c)
        type("  ")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        type(" ")
        verify(!c.canSend)
        verify(!sendButton(c).enabled)
        compare(sendButton(c).color, Kit.alpha(Env.theme.text, 0.1))
        keyClick(Qt.Key_Return)
        mouseClick(sendButton(c))
        compare(sent.length, 0)
    }

    function test_sendsTrimmedAndIsReadOnlyUntilTheAnswer_data() {
        return [{ tag: "saved", ok: true }, { tag: "refused", ok: false }]
    }
    function test_sendsTrimmedAndIsReadOnlyUntilTheAnswer(data) {
        const c = make()
        focusOn(c)
        c.editor.load("  Ship it \n")
        verify(c.canSend)
        compare(sendButton(c).color, Env.theme.accent)
        keyClick(Qt.Key_Return)
        compare(sent, ["Ship it"])
        verify(c.sending)
        verify(c.field.textArea.readOnly)
        verify(!sendButton(c).enabled)
        // Typed while the send runs: nothing changes, nothing goes twice.
        type("xy")
        keyClick(Qt.Key_Return)
        mouseClick(sendButton(c))
        compare(c.editor.markup, "  Ship it \n")
        compare(sent.length, 1)
        hold(data.ok)
        tryVerify(() => !c.sending)
        verify(!c.field.textArea.readOnly)
        compare(c.editor.markup, data.ok ? "" : "  Ship it \n")
        compare(c.canSend, !data.ok)
    }

    function test_anAnswerAfterTheComposerWentChangesNothing() {
        const c = make()
        c.editor.load("Bye")
        c.submit()
        verify(hold)
        c.destroy()
        wait(0)
        hold(true)
        wait(10)  // a continuation on the gone composer would warn or throw here
        compare(sent, ["Bye"])
    }

    function test_anEditCanBeSavedOnlyWhenChanged() {
        const c = make({ initial: "Looks good", icon: "checkmark" })
        compare(c.editor.markup, "Looks good")
        verify(!c.canSend)
        compare(sendButton(c).label, "Save")
        focusOn(c)
        keyClick(Qt.Key_End)
        type("!")
        verify(c.canSend)
        c.submit()
        hold(true)
        tryCompare(c.editor, "markup", "")
        const other = make()
        compare(sendButton(other).label, "Send")
    }

    function test_focusOnAppearingOrOnAClickInTheBox() {
        const auto = make({ autofocus: true })
        tryVerify(() => auto.focused)
        const plain = make({ autofocus: false, y: 300 })
        wait(20)
        verify(!plain.focused)
        // The box's padding, away from the field.
        mouseClick(plain.box, plain.box.width - 40, 3)
        tryVerify(() => plain.focused)
    }

    function test_escapeCancelsAndKeepsTheText() {
        const c = make()
        focusOn(c)
        type("draft")
        keyClick(Qt.Key_Escape)
        compare(cancels, 1)
        compare(c.editor.markup, "draft")
    }

    function test_pickerBelowOrAbove_data() {
        return [{ tag: "below", above: false }, { tag: "above", above: true }]
    }
    function test_pickerBelowOrAbove(data) {
        driver.seed()
        const c = make({ pickerAbove: data.above })
        focusOn(c)
        type("@An")
        tryVerify(() => c.editor.offering)
        const below = findChild(c, "pickerBelow")
        const above = findChild(c, "pickerAbove")
        compare(below !== null && below.shown, !data.above)
        compare(above !== null && above.picker.shown, data.above)
        if (data.above) {
            const p = above.picker
            const top = c.box.mapToItem(null, 0, 0).y
            verify(p.mapToItem(null, 0, p.height).y <= top)
        } else {
            verify(below.mapToItem(c, 0, 0).y >= c.box.height)
        }
    }

    function test_boxAndButtonMetrics() {
        LayoutScale.value = 1.5
        const c = make()
        const b = sendButton(c)
        compare(b.width, 39)
        compare(b.radius, 11)
        compare(c.box.height, 39 + 2 * 12)
        const ring = findChild(c.box, "ring")
        const fill = findChild(c.box, "fill")
        compare(ring.border.width, 9)
        compare(ring.anchors.margins, -4.5)  // centred on the outline, half outside
        compare(ring.border.color, Qt.rgba(0, 0, 0, 0))
        compare(fill.border.color, Kit.alpha(Env.theme.text, 0.17))
        focusOn(c)
        compare(ring.border.color, Kit.alpha(Env.theme.accent, 0.09))
        compare(fill.border.color, Kit.alpha(Env.theme.accent, 0.5))
    }
}
