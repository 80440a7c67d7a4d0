import QtQuick
import QtTest
import Vusk.Kit

// Property chips: colours of their states, the click on an open chip, the two kinds of card, and
// a chip inside a modal keeping Escape for its card.
TestCase {
    id: testCase
    name: "ModalChip"
    width: 900
    height: 700
    visible: true
    when: windowShown

    property var picks: []

    Component { id: faceComponent; ChipBody { label: "Lead"; highlighted: true; active: true } }

    Item {
        id: root
        anchors.fill: parent
        Row {
            x: 40
            y: 40
            spacing: 12
            ModalChip {
                id: dateChip
                help: "Target date"
                label: "Target date"
                placeholder: true
                floating: true
                icon: ChipGlyph { symbol: "xmark" }
                content: SingleDatePicker {
                    label: "Target date"
                    onPick: (day) => testCase.picks.push(day)
                }
            }
            ModalChip {
                id: plainChip
                help: "Status"
                label: "In progress"
                icon: ChipGlyph { symbol: "chevron.right" }
                content: Column {
                    objectName: "choices"
                    padding: 8
                    VText { text: "Backlog" }
                    VText { text: "In progress" }
                }
            }
        }
    }

    function initTestCase() { PickerClock.pinToday("2026-01-14") }
    function cleanupTestCase() { PickerClock.pinToday(""); root.Env.theme = Theme.standard }
    function init() { picks = [] }
    function cleanup() {
        PickerClock.releaseMoment()
        dateChip.open = false
        plainChip.open = false
        dateChip.placeholder = true
        mouseMove(root, 800, 650)
        wait(350)
    }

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

    function test_faces_data() {
        return [{ tag: "Harbor", faint: 0.05, hair: 0.09 }, { tag: "Night", faint: 0.08, hair: 0.14 }]
    }
    function test_faces(data) {
        const t = theme(data.tag)
        root.Env.theme = t
        const idle = createTemporaryObject(faceComponent, root, { highlighted: false, active: false,
                                                                  placeholder: true })
        same(findChild(idle, "label").color, t.muted, "placeholder text")
        idle.placeholder = false
        same(findChild(idle, "label").color, t.text, "value text")
        same(findChild(idle, "fill").color, t.modalSurface, "idle fill")
        same(findChild(idle, "line").border.color, alpha(t.text, data.hair), "idle ring")
        const fill = findChild(dateChip, "fill"), line = findChild(dateChip, "line")
        mouseMove(dateChip)
        same(fill.color, alpha(t.text, data.faint), "hovered fill")
        mouseClick(dateChip)
        tryVerify(() => dateChip.popover.popup.opened)
        same(fill.color, t.modalSurface, "an open chip keeps the surface fill")
        const face = createTemporaryObject(faceComponent, root)
        same(findChild(face, "fill").color, t.modalSurface, "hovered and open")
        same(findChild(face, "line").border.color, t.accent, "hovered and open ring")
        same(line.border.color, t.accent, "open ring")
        same(findChild(dateChip, "halo").border.color, alpha(t.accent, 0.15), "open halo")
        const glyph = findChild(dateChip, "iconFrame").children[0].item
        same(glyph.color, t.accent, "open glyph")
        keyClick(Qt.Key_Escape)
        verify(!dateChip.open)
        same(line.border.color, alpha(t.text, data.hair), "closed again")
        same(glyph.color, t.muted, "muted glyph")
    }

    function test_clickOnAnOpenChipLeavesItClosed() {
        PickerClock.holdMoment()
        mouseClick(dateChip)
        tryVerify(() => dateChip.popover.popup.opened)
        verify(dateChip.open)
        mouseClick(dateChip)
        verify(!dateChip.popover.popup.visible)
        tryVerify(() => !dateChip.open)
        wait(50)
        verify(!dateChip.open, "the reopening is refused")
        PickerClock.passMoment(301)
        mouseClick(dateChip)
        verify(dateChip.open, "after the refusal a click opens it")
        tryVerify(() => dateChip.popover.popup.opened)
    }

    function test_theCardPicksAndCloses() {
        mouseClick(dateChip)
        tryVerify(() => dateChip.popover.cardItem !== null && dateChip.popover.popup.opened)
        const card = dateChip.popover.cardItem
        compare(card.y, 0)
        const area = dateChip.popover.popup
        compare(area.y, dateChip.mapToItem(area.parent, 0, 0).y + dateChip.height + 6, "r(6) below")
        compare(area.x, dateChip.mapToItem(area.parent, 0, 0).x, "left edges aligned")
        tryVerify(() => findChild(card, "input").activeFocus)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(picks, ["2026-01-21"])
        verify(!dateChip.open)
        mouseClick(dateChip)
        verify(dateChip.open, "a card closed by its content reopens at once")
    }

    function test_plainAndFloatingCards() {
        mouseClick(plainChip)
        tryVerify(() => plainChip.popover.popup.opened)
        verify(findChild(plainChip.popover.popup.contentItem, "plainChrome").visible)
        compare(plainChip.popover.popup.contentItem.width, findChild(plainChip.popover.popup.contentItem, "choices").width)
        mouseClick(root, 800, 650)
        verify(!plainChip.open, "a press outside closes it")
        mouseClick(dateChip)
        tryVerify(() => dateChip.popover.popup.opened)
        verify(!findChild(dateChip.popover.popup.contentItem, "plainChrome").visible)
    }

    function test_anOpenCardKeepsEscapeFromTheModalHost() {
        mouseClick(dateChip)
        tryVerify(() => dateChip.popover.popup.opened)
        verify(EscapeGate.isOpen)
        keyClick(Qt.Key_Escape)
        verify(!EscapeGate.isOpen)
    }
}
