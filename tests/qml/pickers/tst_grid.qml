import QtQuick
import QtTest
import Vusk.Kit

// The month grid: day colours in a light and a dark preset, presses, arrows and hidden days.
TestCase {
    id: testCase
    name: "MonthGrid"
    width: 800
    height: 600
    visible: true
    when: windowShown

    property var picks: []
    property var moves: []

    Item { id: root; anchors.fill: parent }
    SingleDatePickerLogic { id: single; current: "2026-01-20" }
    RangeDatePickerLogic { id: range }
    Component {
        id: gridComponent
        MonthGrid {
            onPick: (day) => testCase.picks.push(day)
            onMove: (n) => testCase.moves.push(n)
        }
    }

    function initTestCase() {
        PickerClock.pinToday("2026-01-14")  // a Wednesday
        single.show("")
        range.show("", "", 0)
    }
    function cleanupTestCase() { PickerClock.pinToday("") }
    function init() { picks = []; moves = [] }

    function theme(name) {
        for (const t of Theme.presets) if (t.name === name) return t
        return null
    }
    function same(actual, expected, what) {
        verify(Math.abs(actual.r - expected.r) < 0.005 && Math.abs(actual.g - expected.g) < 0.005
               && Math.abs(actual.b - expected.b) < 0.005 && Math.abs(actual.a - expected.a) < 0.005,
               what + ": " + actual + " vs " + expected)
    }
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    function cellOf(grid, day) {
        const cells = findChild(grid, "cells")
        for (let i = 0; i < cells.count; ++i) if (cells.itemAt(i).day === day) return cells.itemAt(i)
        return null
    }

    function test_dayColours_data() {
        return [{ tag: "Harbor", faint: 0.05 }, { tag: "Night", faint: 0.08 }]
    }
    function test_dayColours(data) {
        const t = theme(data.tag)
        root.Env.theme = t
        const grid = createTemporaryObject(gridComponent, root, { model: single.grid })
        const cases = [
            ["2025-12-29", alpha(t.muted, 0.42), "outside the month"],
            ["2026-01-05", alpha(t.muted, 0.68), "past weekday"],
            ["2026-01-10", alpha(t.muted, 0.68), "past Saturday"],
            ["2026-01-14", t.accent, "today"],
            ["2026-01-15", t.text, "future weekday"],
            ["2026-01-17", t.muted, "future Saturday"],
            ["2026-01-20", t.onAccent, "selected"],
        ]
        for (const [day, colour, what] of cases)
            same(findChild(cellOf(grid, day), "number").color, colour, what)
        const today = cellOf(grid, "2026-01-14")
        same(findChild(today, "circle").border.color, t.accent, "today's ring")
        compare(findChild(today, "number").font.weight, Kit.semibold)
        const chosen = cellOf(grid, "2026-01-20")
        same(findChild(chosen, "circle").color, t.accent, "selected circle")
        mouseMove(cellOf(grid, "2026-01-22"))
        same(findChild(cellOf(grid, "2026-01-22"), "circle").color, alpha(t.text, data.faint), "hovered")
        root.Env.theme = Theme.standard
    }

    function test_pressesAndArrows() {
        const grid = createTemporaryObject(gridComponent, root, { model: single.grid })
        mouseClick(cellOf(grid, "2026-01-08"))
        mouseClick(cellOf(grid, "2026-02-01"))
        compare(picks, ["2026-01-08", "2026-02-01"], "neighbouring days are pressable")
        mouseClick(findChild(grid, "previousArrow"))
        mouseClick(findChild(grid, "nextArrow"))
        compare(moves, [-1, 1])
    }

    function test_navAndHiddenDays() {
        const left = createTemporaryObject(gridComponent, root, { model: range.left, nav: 1 })
        verify(findChild(left, "previousArrow").visible)
        verify(!findChild(left, "nextArrow").visible)
        const right = createTemporaryObject(gridComponent, root, { model: range.right, nav: 2, x: 300 })
        verify(!findChild(right, "previousArrow").visible)
        verify(findChild(right, "nextArrow").visible)
        const hidden = cellOf(left, "2025-12-29")
        verify(!findChild(hidden, "number").visible)
        compare([hidden.width, hidden.height], [36, 32], "a hidden day keeps its place")
        mouseClick(hidden)
        compare(picks, [])
    }

    function test_rangeBand() {
        const r = createTemporaryObject(Qt.createComponent("qrc:/Vusk/Kit/RangeDatePicker.qml"), root)
        r.logic.show("2026-01-30", "2026-02-02", 0)
        const left = findChild(r, "leftGrid"), right = findChild(r, "rightGrid")
        const bands = [
            [left, "2026-01-30", false, true], [left, "2026-01-31", true, true],
            [right, "2026-02-01", true, true], [right, "2026-02-02", true, false],
            [left, "2026-01-29", false, false],
        ]
        for (const [grid, day, l, rt] of bands) {
            const cell = cellOf(grid, day)
            compare([findChild(cell, "bandLeft").opacity, findChild(cell, "bandRight").opacity],
                    [l ? 1 : 0, rt ? 1 : 0], day)
        }
    }
}
