import QtQuick
import QtTest
import Vusk.Kit

// The single date picker in its floating card: typing, quick rows, the grid, keys and Escape.
TestCase {
    id: testCase
    name: "SingleDatePicker"
    width: 800
    height: 700
    visible: true
    when: windowShown

    property var picks: []
    property string current: "2026-01-20"
    property bool canClear: true

    Item { id: root; anchors.fill: parent }
    PickerHarness {
        id: owner
        parent: root
        card: SingleDatePicker {
            label: "Due date"
            current: testCase.current
            canClear: testCase.canClear
            quick: ["Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"]
            onPick: (day) => testCase.picks.push(day)
        }
    }

    function initTestCase() { PickerClock.pinToday("2026-01-14") }  // a Wednesday
    function cleanupTestCase() { PickerClock.pinToday("") }
    function init() {
        picks = []
        current = "2026-01-20"
        canClear = true
    }
    function cleanup() { owner.open = false; wait(350) }

    function open() {
        owner.open = true
        tryVerify(() => owner.popover.cardItem !== null && owner.popover.popup.opened)
        const card = owner.popover.cardItem
        tryVerify(() => findChild(card, "input").activeFocus)
        return card
    }
    function cellOf(grid, day) {
        const cells = findChild(grid, "cells")
        for (let i = 0; i < cells.count; ++i) if (cells.itemAt(i).day === day) return cells.itemAt(i)
        return null
    }

    function test_typedWordsCommitOnReturn() {
        const card = open()
        keyClick(Qt.Key_T); keyClick(Qt.Key_O); keyClick(Qt.Key_M); keyClick(Qt.Key_O)
        keyClick(Qt.Key_R); keyClick(Qt.Key_R); keyClick(Qt.Key_O); keyClick(Qt.Key_W)
        verify(findChild(card, "suggestion").visible)
        compare(findChild(card, "matchRelative").text, card.logic.matchRelative)
        verify(cellOf(card, "2026-01-15").selected, "the grid marks the match")
        verify(!cellOf(card, "2026-01-20").selected)
        keyClick(Qt.Key_Return)
        compare(picks, ["2026-01-15"])
        verify(!owner.open)
    }

    function test_spacesAloneSuggestNothingAndReturnWaits() {
        current = ""
        const card = open()
        keyClick(Qt.Key_Space); keyClick(Qt.Key_Space)
        verify(!findChild(card, "suggestion").visible)
        keyClick(Qt.Key_Return)
        compare(picks, [])
        verify(owner.open)
    }

    function test_presses_data() {
        return [
            { tag: "quick row", row: 1, day: "2026-01-15" },
            { tag: "end of week", row: 2, day: "2026-01-16" },
            { tag: "grid day", cell: "2026-01-29", day: "2026-01-29" },
            { tag: "neighbouring month", cell: "2026-02-01", day: "2026-02-01" },
        ]
    }
    function test_presses(data) {
        const card = open()
        if (data.row !== undefined) mouseClick(findChild(card, "quickRow" + data.row))
        else mouseClick(cellOf(card, data.cell))
        compare(picks, [data.day])
        verify(!owner.open)
    }

    function test_keysMoveTheCursorThenReturnCommitsIt() {
        const card = open()
        keyClick(Qt.Key_Up)
        verify(cellOf(card, "2026-01-13").cursor, "a week before the current day")
        keyClick(Qt.Key_PageDown)
        compare(findChild(card, "title").text, card.logic.grid.title)
        verify(cellOf(card, "2026-02-13").cursor)
        mouseClick(findChild(card, "previousArrow"))
        verify(cellOf(card, "2026-01-13") !== null, "the arrow moves the month, not the cursor")
        keyClick(Qt.Key_Right)
        verify(cellOf(card, "2026-02-14").cursor, "the next key jumps back to the cursor")
        keyClick(Qt.Key_Return)
        compare(picks, ["2026-02-14"])
    }

    function test_escapeClosesWithoutPicking() {
        open()
        keyClick(Qt.Key_Escape)
        verify(!owner.open)
        compare(picks, [])
    }

    function test_clearAndTexts_data() {
        return [
            { tag: "clearable", current: "2026-01-20", canClear: true, clear: true },
            { tag: "no day", current: "", canClear: true, clear: false },
            { tag: "not clearable", current: "2026-01-20", canClear: false, clear: false },
        ]
    }
    function test_clearAndTexts(data) {
        current = data.current
        canClear = data.canClear
        const card = open()
        compare(findChild(card, "prompt").text, "Try: tomorrow, next fri, in 2 weeks")
        compare(findChild(card, "hint").text, "Esc to close")
        const clear = findChild(card, "clearButton")
        compare(clear.visible, data.clear)
        if (!data.clear) return
        compare(clear.text, "Clear")
        mouseClick(clear)
        compare(picks, [""])
        verify(!owner.open)
    }
}
