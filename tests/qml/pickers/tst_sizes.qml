import QtQuick
import QtTest
import Vusk.Kit

// Lengths of the pickers and chips at the text scales 1.0, 1.25 and 2.0.
TestCase {
    name: "PickerSizes"
    width: 1600
    height: 1200
    visible: true
    when: windowShown

    Item { id: root; anchors.fill: parent; Env.textScale: LayoutScale.value }

    Component { id: single; SingleDatePicker { label: "Due date"; quick: ["Today", "Tomorrow"] } }
    Component { id: range; RangeDatePicker {} }
    Component { id: dateTime; DateTimePicker { day: "2026-01-14"; start: 540; end: 600 } }
    Component { id: chip; ModalChip { help: "Status"; label: "Status"; placeholder: true } }
    Component { id: glyph; LineGlyph { glyph: "sun"; size: 16; weight: 1.5 } }
    Component { id: pickerBox; PickerBox { width: 200 } }
    Component { id: timeBox; TimeBox { text: "9:00" } }

    function initTestCase() { PickerClock.pinToday("2026-01-14") }
    function cleanupTestCase() { PickerClock.pinToday("") }
    function cleanup() { LayoutScale.value = 1.0 }

    function make(component, props) {
        const item = createTemporaryObject(component, root, props || {})
        verify(item !== null)
        return item
    }

    function test_lengths_data() {
        return [
            { tag: "1.0", s: 1.0, single: 288, range: 724, dateTime: 540, grid: 252, cell: [36, 32],
              box: 34, chip: 28, pad: 10, gap: 6, halo: 3, row: 32, footer: 44, icon: 16, timeRow: 30, list: 268 },
            { tag: "1.25", s: 1.25, single: 360, range: 905, dateTime: 675, grid: 315, cell: [45, 40],
              box: 43, chip: 35, pad: 13, gap: 8, halo: 4, row: 40, footer: 55, icon: 20, timeRow: 38, list: 335 },
            { tag: "2.0", s: 2.0, single: 576, range: 1448, dateTime: 1080, grid: 504, cell: [72, 64],
              box: 68, chip: 56, pad: 20, gap: 12, halo: 6, row: 64, footer: 88, icon: 32, timeRow: 60, list: 536 },
        ]
    }

    function test_lengths(data) {
        LayoutScale.value = data.s
        const s = make(single)
        compare(s.width, data.single, "single card")
        const grid = findChild(s, "days").parent
        compare(grid.width, data.grid, "month grid")
        const cell = findChild(s, "cells").itemAt(10)
        compare([cell.width, cell.height], data.cell, "day cell")
        compare(findChild(s, "inputSection").children[0].height, data.box, "input box")
        compare(findChild(s, "quickRow0").height, data.row, "quick row")
        compare(findChild(s, "hint").parent.parent.height, data.footer, "footer")
        compare(make(range).width, data.range, "range card")
        const dt = make(dateTime)
        compare(dt.width, data.dateTime, "date-time card")
        compare(dt.times.height, data.list, "time list")
        tryVerify(() => dt.times.itemAtIndex(dt.logic.firstRow) !== null)
        compare(dt.times.itemAtIndex(dt.logic.firstRow).height, data.timeRow, "time row")
        const c = make(chip)
        compare(c.height, data.chip, "chip height")
        compare(findChild(c, "iconFrame").width, data.icon, "icon square")
        const value = findChild(c, "label")
        compare(c.width, 2 * data.pad + data.icon + data.gap + value.implicitWidth, "chip width")
        compare(value.width, value.implicitWidth, "a short value is not cut")
        c.width = c.width - 20
        compare(value.width, value.implicitWidth - 20, "a long value is shortened")
        compare(c.height, data.chip, "on one line")
        const halo = findChild(c, "halo")
        compare(halo.border.width, 2 * data.halo, "halo")
        compare(findChild(c, "line").border.width, 1, "ring line")
        compare(make(glyph).width, data.icon, "glyph side")
    }

    // Scales where round(6 s) is odd: the halo keeps its full width, half of it outside the box.
    function test_halos_data() {
        return [
            { tag: "0.85", s: 0.85, width: 5 },
            { tag: "1.15", s: 1.15, width: 7 },
            { tag: "1.5", s: 1.5, width: 9 },
            { tag: "1.75", s: 1.75, width: 11 },
        ]
    }

    function test_halos(data) {
        LayoutScale.value = data.s
        for (const [name, component] of [["chip", chip], ["picker box", pickerBox], ["time box", timeBox]]) {
            const box = make(component)
            const halo = findChild(box, "halo")
            compare(halo.border.width, data.width, name)
            compare(halo.width - box.width, data.width, name + " reaches half outside")
        }
    }
}
