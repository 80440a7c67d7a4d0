import QtQuick
import QtTest
import Vusk.Kit

// The range picker in its floating card: two clicks, both grids' arrows, presets, Return and Escape.
TestCase {
    id: testCase
    name: "RangeDatePicker"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    property var sets: []
    property string start: ""
    property string target: ""
    property int editing: 0

    Item { id: root; anchors.fill: parent }
    PickerHarness {
        id: owner
        parent: root
        x: 20
        card: RangeDatePicker {
            start: testCase.start
            target: testCase.target
            editing: testCase.editing
            onDatesSet: (s, t) => testCase.sets.push([s, t])
        }
    }

    function initTestCase() { PickerClock.pinToday("2026-03-11") }  // a Wednesday
    function cleanupTestCase() { PickerClock.pinToday("") }
    function init() { sets = []; start = ""; target = ""; editing = 0 }
    function cleanup() { owner.open = false; wait(350) }

    function open() {
        owner.open = true
        tryVerify(() => owner.popover.cardItem !== null && owner.popover.popup.opened)
        const card = owner.popover.cardItem
        tryVerify(() => card.activeFocus)
        return card
    }
    function cellOf(grid, day) {
        const cells = findChild(grid, "cells")
        for (let i = 0; i < cells.count; ++i) if (cells.itemAt(i).day === day) return cells.itemAt(i)
        return null
    }
    function titles(card) {
        return [findChild(findChild(card, "leftGrid"), "title").text,
                findChild(findChild(card, "rightGrid"), "title").text]
    }

    function test_twoClicksThenSetDates() {
        const card = open()
        compare(findChild(card, "startText").text, "No start date")
        compare(findChild(card, "targetText").text, "No target date")
        compare(findChild(card, "hint").text, "Click a start, then a target")
        compare(findChild(card, "clearButton").text, "Clear dates")
        compare(findChild(card, "setDates").text, "Set dates")
        mouseClick(cellOf(findChild(card, "leftGrid"), "2026-03-20"))
        mouseMove(cellOf(findChild(card, "rightGrid"), "2026-04-02"))
        compare(findChild(cellOf(findChild(card, "leftGrid"), "2026-03-25"), "bandLeft").opacity, 1,
                "the hovered target previews the range")
        compare(findChild(card, "targetText").text, "No target date", "the field keeps the stored end")
        mouseClick(cellOf(findChild(card, "rightGrid"), "2026-04-02"))
        compare(findChild(card, "lengthText").text, card.logic.lengthText)
        verify(card.logic.lengthText.length > 0)
        compare(sets, [], "nothing is committed before Set dates")
        mouseClick(findChild(card, "setDates"))
        compare(sets, [["2026-03-20", "2026-04-02"]])
        verify(!owner.open)
    }

    function test_bothGridsMoveTogether() {
        const card = open()
        const shown = titles(card)
        mouseClick(findChild(findChild(card, "leftGrid"), "previousArrow"))
        compare(titles(card)[1], shown[0], "the left month moves to the right")
        mouseClick(findChild(findChild(card, "rightGrid"), "nextArrow"))
        compare(titles(card), shown)
    }

    function test_return_data() {
        return [
            { tag: "no cursor sets the dates", keys: [], sets: [["2026-03-16", "2026-03-18"]] },
            { tag: "a cursor is chosen", keys: [Qt.Key_Right], sets: [], target: "2026-03-19" },
        ]
    }
    function test_return(data) {
        start = "2026-03-16"
        target = "2026-03-18"
        editing = 1
        const card = open()
        for (const key of data.keys) keyClick(key)
        keyClick(Qt.Key_Return)
        compare(sets, data.sets)
        compare(owner.open, data.sets.length === 0)
        if (!data.target) return
        mouseClick(findChild(card, "setDates"))
        compare(sets, [[start, data.target]])
    }

    function test_presetThenClearThenEscape() {
        const card = open()
        const thisWeek = findChild(card, "preset0")
        mouseClick(thisWeek)
        verify(thisWeek.selected)
        compare(findChild(card, "startText").text, card.logic.startText)
        verify(findChild(card, "startText").text !== "No start date")
        mouseClick(findChild(card, "clearButton"))
        verify(!thisWeek.selected)
        compare(findChild(card, "startText").text, "No start date")
        verify(owner.open, "Clear dates keeps the card open")
        keyClick(Qt.Key_Escape)
        verify(!owner.open)
        compare(sets, [])
    }
}
