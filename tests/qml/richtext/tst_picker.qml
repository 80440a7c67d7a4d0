import QtQuick
import QtQuick.Controls
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The picker: when it shows, its headings and rows with their marks, the pointer's highlight and
// click, its sizes at 1.5, and the placement above a composer in the window's overlay.
TestCase {
    id: testCase
    name: "ChipPicker"
    width: 900
    height: 900
    visible: true
    when: windowShown

    ChipEditor { id: editor; source: RichTextState }

    Item {
        anchors.fill: parent
        ChipPicker {
            id: picker
            x: 20
            y: 20
            editor: editor
            focused: true
        }
        Rectangle {
            id: composer
            x: 450
            y: 700
            width: 300
            height: 60
            ChipPickerAbove { id: above; editor: editor; focused: true }
        }
    }

    function init() {
        driver.seed()
        editor.load("")
        LayoutScale.value = 1.0
        picker.focused = true
    }

    function rows() {
        const out = []
        const stack = [picker]
        while (stack.length > 0) {
            const item = stack.shift()
            if (item.row !== undefined && item.highlighted !== undefined) out.push(item)
            for (let i = 0; i < item.children.length; ++i) stack.push(item.children[i])
        }
        return out
    }
    function headings() {
        const out = []
        const stack = [picker]
        while (stack.length > 0) {
            const item = stack.shift()
            if (item.objectName === "heading" && item.visible) out.push(item.children[0].text)
            for (let i = 0; i < item.children.length; ++i) stack.push(item.children[i])
        }
        return out
    }

    function test_nothingShowsWithoutFocusOrEntries() {
        verify(!picker.visible)
        compare(picker.height, 0)
        editor.load("@")
        verify(picker.visible)
        picker.focused = false
        verify(!picker.visible)
        picker.focused = true
        editor.load("@zzz")
        verify(!picker.visible)
    }

    function test_headingsAndMarks() {
        editor.load("@")
        waitForRendering(picker)
        compare(headings(), ["People", "Pages", "Tasks", "Projects", "Channels"])
        const shown = rows()
        compare(shown.length, 14)
        const labels = shown.map(r => r.row.label)
        verify(labels.indexOf("Ada Lovelace") < 0, "the signed-in person is never offered")
        compare(shown[3].row.label, "Roadmap")
        compare(shown[4].row.label, "Untitled")
        compare(shown[6].row.ident, "ABC-12")
        compare(shown.map(r => r.row.mark),
                ["avatar", "avatar", "avatar", "doc", "doc", "doc", "status", "empty", "status",
                 "status", "square", "square", "hash", "lock"])
        compare(shown[11].row.squareColor, Theme.color("#8A8F98"))
        verify(findChild(shown[0], "sub").visible === false)
        verify(findChild(shown[3], "sub").visible)
        compare(findChild(shown[3], "sub").text, "Planning")
    }

    function test_thePointerMovesTheHighlightAndAClickPicks() {
        editor.load("See @")
        waitForRendering(picker)
        let shown = rows()
        verify(shown[0].highlighted)
        mouseMove(shown[2], 30, shown[2].height / 2)
        compare(editor.picked, 2)
        verify(shown[2].highlighted && !shown[0].highlighted)
        mouseMove(testCase, 5, 890)
        compare(editor.picked, 2, "leaving the list leaves the highlight")
        editor.picked = 0
        mouseClick(shown[6], 40, shown[6].height / 2)
        compare(editor.display, "See ABC-12 ")
        verify(!picker.visible)
    }

    function test_aHighlightBeyondTheListMarksNothing() {
        editor.load("@")
        editor.picked = 40
        waitForRendering(picker)
        verify(rows().every(r => !r.highlighted))
    }

    function test_sizesFollowTheScale_data() {
        return [{ tag: "1.0", scale: 1.0, width: 320, row: 32, pad: 6 },
                { tag: "1.5", scale: 1.5, width: 480, row: 48, pad: 9 }]
    }
    function test_sizesFollowTheScale(data) {
        LayoutScale.value = data.scale
        editor.load("@gr")
        waitForRendering(picker)
        compare(picker.width, data.width)
        const shown = rows()
        compare(shown.length, 1)
        compare(shown[0].height, data.row)
        const pos = shown[0].mapToItem(picker, 0, 0)
        compare(pos.x, data.pad)
        // the heading sits above the row
        verify(pos.y > data.pad)
        compare(picker.height, pos.y + data.row + data.pad)
    }

    function test_aboveStandsOverTheComposer() {
        editor.load("@")
        const p = above.picker
        tryVerify(() => p.visible)
        const overlay = p.parent
        verify(String(overlay).startsWith("QQuickOverlay"))
        const corner = composer.mapToItem(overlay, 0, 0)
        compare(p.x, corner.x + 14)
        compare(p.y + p.height, corner.y - 6)
        composer.y = 800
        compare(p.y + p.height, composer.mapToItem(overlay, 0, 0).y - 6)
        LayoutScale.value = 1.5
        compare(p.x, corner.x + 21)
        compare(p.y + p.height, composer.mapToItem(overlay, 0, 0).y - 9)
        composer.y = 700
    }
}
