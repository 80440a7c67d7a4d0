import QtQuick
import QtQuick.Controls
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The chip field with a real text area: the keys with and without the picker, held keys, the
// caret and undo through the editor's rewrites, one catalogue load per mention, pasted links, and
// Escape kept from a modal while the picker shows.
TestCase {
    id: testCase
    name: "ChipField"
    width: 800
    height: 600
    visible: true
    when: windowShown

    property int submits: 0
    property int cancels: 0

    QtObject { id: mainSlot; property var modal }

    Item {
        id: root
        anchors.fill: parent
        Column {
            x: 20
            y: 20
            spacing: 10
            ChipTextField {
                id: field
                width: 400
                editor: editor
                placeholder: "Write a reply"
                returnSends: true
                submit: function() { testCase.submits++ }
                cancel: function() { testCase.cancels++ }
            }
            TextField { id: after; width: 200; objectName: "after" }
        }
        Loader {
            id: lonely
            active: false
            sourceComponent: ChipTextField { width: 200; editor: lonelyEditor }
        }
        ModalPresenter { id: presenter; source: Qt.resolvedUrl("FieldSheet.qml") }
        ModalHost { id: host }
    }
    ChipEditor { id: editor }
    ChipEditor { id: lonelyEditor }

    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }
    function init() {
        driver.seed()
        editor.load("")
        field.returnSends = true
        submits = 0
        cancels = 0
        field.focusField()
        tryVerify(() => field.focused)
    }
    function cleanup() {
        editor.load("")
        presenter.presented = false
        lonely.active = false
        LayoutScale.value = 1.0
        tryVerify(() => !EscapeGate.isOpen)
    }

    function type(text) {
        for (const ch of text) keyClick(ch)
    }
    function area() { return field.textArea }

    function test_returnTakesTheHighlightedEntryWhateverElse_data() {
        return [
            { tag: "plain", modifiers: Qt.NoModifier, sends: true },
            { tag: "shift, not sending", modifiers: Qt.ShiftModifier, sends: false },
            { tag: "alt", modifiers: Qt.AltModifier, sends: true },
        ]
    }
    function test_returnTakesTheHighlightedEntryWhateverElse(data) {
        field.returnSends = data.sends
        type("See @ab")
        verify(editor.pickerOpen)
        keyClick(Qt.Key_Return, data.modifiers)
        compare(editor.display, "See ABC-12 ")
        compare(area().text, "See ABC-12 ")
        compare(area().cursorPosition, 11)
        compare(submits, 0)
        compare(editor.markup, "See [ABC-12 Fix the login](vusk://task/" + driver.id("task") + ") ")
    }

    function test_returnWithoutPicker_data() {
        return [
            { tag: "sends", modifiers: Qt.NoModifier, sends: true, text: "hello", submits: 1 },
            { tag: "not sending", modifiers: Qt.NoModifier, sends: false, text: "hello\n", submits: 0 },
            { tag: "shift", modifiers: Qt.ShiftModifier, sends: true, text: "hello\n", submits: 0 },
            { tag: "alt", modifiers: Qt.AltModifier, sends: true, text: "hello\n", submits: 0 },
        ]
    }
    function test_returnWithoutPicker(data) {
        field.returnSends = data.sends
        type("hello")
        keyClick(Qt.Key_Return, data.modifiers)
        compare(editor.display, data.text)
        compare(area().text, data.text)
        compare(submits, data.submits)
    }

    function test_shiftReturnMidTextAppendsAtTheEnd() {
        type("first second")
        area().cursorPosition = 5
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(area().text, "first second\n")
        compare(area().cursorPosition, 13)
    }

    function test_typingMidTextKeepsTheCaret() {
        type("abc def")
        area().cursorPosition = 3
        keyClick("X")
        compare(editor.display, "abcX def")
        compare(area().cursorPosition, 4)
        editor.load("Hi @ab")
        compare(area().text, "Hi @ab")
        verify(editor.pickerOpen)
        // The picker counts as closed while the caret is not at the end, where a pick would
        // write: Return sends.
        area().cursorPosition = 3
        verify(!editor.pickerOpen)
        keyClick(Qt.Key_Return)
        compare(submits, 1)
        compare(editor.display, "Hi @ab")
    }

    function test_aBlankTypedAfterAPickMakesNoSecond() {
        type("See @ab")
        keyClick(Qt.Key_Return)
        type(" for")
        compare(area().text, "See ABC-12 for")
        compare(editor.display, "See ABC-12 for")
        type("  x")
        compare(editor.display, "See ABC-12 for  x", "only the pick's own blank stands in")
    }

    function test_aPickIsOneStepOfUndo() {
        type("See @ab")
        keyClick(Qt.Key_Tab)
        compare(area().text, "See ABC-12 ")
        verify(area().canUndo)
        area().undo()
        compare(area().text, "See @ab")
        compare(editor.display, "See @ab")
    }

    function test_tabWithoutPickerMovesTheFocus() {
        type("no mention")
        keyClick(Qt.Key_Tab)
        verify(after.activeFocus)
        compare(editor.display, "no mention")
    }

    function test_heldKeys() {
        type("@")
        compare(editor.results.length, 14)
        const win = testCase.Window.window
        // A held arrow moves on each repeat; Up at the top and Down at the bottom stay.
        driver.press(win, Qt.Key_Up, 0, false)
        compare(editor.picked, 0)
        for (let i = 0; i < 20; ++i) driver.press(win, Qt.Key_Down, 0, i > 0)
        compare(editor.picked, 13)
        // A held Return picks once; its repeats are eaten.
        editor.picked = 0
        driver.press(win, Qt.Key_Return, 0, false)
        compare(editor.display, "@Ann Lee ")
        for (let i = 0; i < 3; ++i) driver.press(win, Qt.Key_Return, 0, true)
        compare(editor.display, "@Ann Lee ")
        compare(submits, 0)
        driver.press(win, Qt.Key_Tab, 0, true)
        verify(field.focused)
    }

    function test_oneCatalogueLoadPerMention() {
        compare(driver.catalogLoads, 0)
        type("Hi @")
        compare(driver.catalogLoads, 1)
        editor.picked = 2
        type("an")
        compare(editor.picked, 0, "a new letter resets the highlight")
        compare(driver.catalogLoads, 1)
        keyClick(Qt.Key_Return)
        compare(editor.display, "Hi @Ann Lee ")
        // The picked person's "@" starts no mention: Return sends.
        verify(!editor.pickerOpen)
        type("and @")
        compare(driver.catalogLoads, 2)
    }

    function test_aLongPasteGoesInWholeAsOneStep() {
        type("Hi ")
        // Three pieces and a bit.
        const line = "0123456789 ".repeat(9) + "\n"
        let pasted = ""
        while (pasted.length < 3.5 * 32 * 1024) pasted += line
        driver.setClipboard(pasted)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryVerify(() => !field.filling)
        compare(editor.display, "Hi " + pasted)
        compare(area().text, editor.display)
        compare(area().cursorPosition, area().length)
        area().undo()
        compare(area().text, "Hi ")
        compare(editor.display, "Hi ")
        // A link in it becomes a token once it is all in.
        const link = "vusk://task/" + driver.id("task")
        driver.setClipboard(pasted + link)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        tryVerify(() => !field.filling)
        compare(editor.display, "Hi " + pasted + "ABC-12")
        // A short one is the text area's own.
        editor.load("Hi ")
        driver.setClipboard("short")
        keyClick(Qt.Key_V, Qt.ControlModifier)
        verify(!field.filling)
        compare(editor.display, "Hi short")
    }

    function test_pastedLinksBecomeTokens() {
        type("see ")
        area().insert(area().length, "vusk://task/" + driver.id("task") + ".")
        compare(editor.display, "see ABC-12.")
        compare(area().text, "see ABC-12.")
        compare(editor.markup, "see [ABC-12 Fix the login](vusk://task/" + driver.id("task") + ").")
        area().insert(area().length, " vusk://page/" + driver.id("gone"))
        compare(editor.display, "see ABC-12. vusk://page/" + driver.id("gone"))
    }

    function test_escapeKeepsTheModalWhileThePickerShows() {
        presenter.presented = true
        tryVerify(() => findChild(host, "sheetField") !== null)
        const sheetField = findChild(host, "sheetField")
        tryVerify(() => sheetField.focused)
        let sheet = sheetField
        while (sheet && sheet.cancelled === undefined) sheet = sheet.parent
        sheet.cancelled.connect(() => testCase.cancels++)
        type("@an")
        verify(sheet.editor.pickerOpen)
        verify(EscapeGate.isOpen)
        keyClick(Qt.Key_Escape)
        verify(presenter.presented)
        compare(cancels, 1)
        compare(sheet.editor.display, "@an", "the query stays")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        verify(!sheet.editor.pickerOpen)
        verify(!EscapeGate.isOpen)
        keyClick(Qt.Key_Escape)
        verify(!presenter.presented)
        compare(cancels, 1, "the host took that Escape")
    }

    function test_aFieldThatGoesTakesItsGateEntryWithIt() {
        lonely.active = true
        tryVerify(() => lonely.item !== null)
        lonely.item.focusField()
        tryVerify(() => lonely.item.focused)
        type("@")
        verify(lonelyEditor.pickerOpen)
        verify(EscapeGate.isOpen)
        lonely.active = false
        verify(!EscapeGate.isOpen)
    }

    function test_itGrowsWithinItsLinesThenScrolls() {
        field.maxLines = 3
        const one = field.height
        verify(one > 0)
        type("a")
        for (let i = 0; i < 5; ++i) keyClick(Qt.Key_Return, Qt.ShiftModifier)
        verify(field.height > 2.5 * one && field.height < 3.5 * one)
        verify(area().contentHeight > field.height)
        field.maxLines = 10
        compare(field.height, area().contentHeight)
        field.maxLines = 6
    }
}
