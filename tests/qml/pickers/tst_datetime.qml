import QtQuick
import QtTest
import Vusk.Kit

// The date-and-time picker in its floating card: time rows, typed times, all day, Return and Escape.
TestCase {
    id: testCase
    name: "DateTimePicker"
    width: 900
    height: 700
    visible: true
    when: windowShown

    property var results: []
    property var start: 540
    property var end: 600

    Item { id: root; anchors.fill: parent }
    PickerHarness {
        id: owner
        parent: root
        card: DateTimePicker {
            day: "2026-01-20"
            start: testCase.start
            end: testCase.end
            busy: ({ 660: "Standup" })
            onDone: (day, s, e) => testCase.results.push([day, s, e])
        }
    }

    function initTestCase() { PickerClock.pinToday("2026-01-14") }
    function cleanupTestCase() { PickerClock.pinToday("") }
    function init() { results = []; start = 540; end = 600 }
    function cleanup() { owner.open = false; wait(350) }

    function open() {
        owner.open = true
        tryVerify(() => owner.popover.cardItem !== null && owner.popover.popup.opened)
        return owner.popover.cardItem
    }
    function row(card, minutes) {
        const list = card.times
        tryVerify(() => list.itemAtIndex(minutes / 30) !== null)
        return list.itemAtIndex(minutes / 30)
    }

    function test_rowsSetTheEditedBox() {
        const card = open()
        tryVerify(() => findChild(card, "startBox").input.activeFocus, 1000, "the start field has focus")
        verify(row(card, 540).selected)
        compare(row(card, 540).note, "1 hr")
        compare(row(card, 660).note, "Standup")
        mouseClick(row(card, 630))
        compare([card.logic.start, card.logic.end], [630, 690])
        mouseClick(findChild(card, "endBox"))
        mouseClick(row(card, 600))
        compare([card.logic.start, card.logic.end], [630, 645], "the end keeps 15 minutes")
        mouseClick(findChild(card, "done"))
        compare(results, [["2026-01-20", 630, 645]])
        verify(!owner.open)
    }

    function test_returnInATimeFieldOnlySubmitsIt() {
        const card = open()
        const field = findChild(card, "startBox").input
        tryVerify(() => field.activeFocus)
        field.selectAll()
        keyClick(Qt.Key_1); keyClick(Qt.Key_4)
        keyClick(Qt.Key_Return)
        compare([card.logic.start, card.logic.end], [840, 900])
        compare(results, [])
        verify(owner.open)
        field.focus = false
        verify(card.activeFocus)
        keyClick(Qt.Key_Return)
        compare(results, [["2026-01-20", 840, 900]])
    }

    function test_allDayOpensDimmedAndReturnsNoTimes() {
        start = undefined
        end = undefined
        const card = open()
        verify(card.logic.allDay)
        verify(!findChild(card, "startBox").visible)
        compare(card.times.opacity, 0.35)
        verify(!card.times.enabled)
        compare(findChild(card, "allDay").text, "All day")
        compare(findChild(card, "hint").text, "Type a time, like 10:15")
        mouseClick(findChild(card, "done"))
        compare(results.length, 1)
        compare(results[0][0], "2026-01-20")
        compare(results[0][1], undefined)
        compare(results[0][2], undefined)
    }

    function test_escapeDropsTheChanges() {
        const card = open()
        mouseClick(row(card, 630))
        keyClick(Qt.Key_Escape)
        verify(!owner.open)
        compare(results, [])
    }
}
