import QtQuick
import QtTest
import Vusk.Kit

// The kit's tints in a light and a dark preset.
TestCase {
    name: "KitColours"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Item { id: root; anchors.fill: parent }

    Component { id: pills; PillPicker { options: [{ value: 1, title: "All" }]; selection: 1 } }
    Component { id: segments; ModalSegments { options: [{ value: 1, title: "Day" }, { value: 2, title: "Week" }]; selection: 3 } }
    Component { id: box; ModalBox {} }
    Component { id: toggle; ModalSwitch {} }
    Component { id: card; ChoiceCard { title: "Public"; detail: "Anyone" } }
    Component { id: confirm; ConfirmModal { title: "Delete?"; message: "Gone."; action: "Delete" } }
    Component { id: button; ModalButton {} }
    Component { id: hairline; ModalHairline {} }
    Component { id: quiet; QuietButton { text: "Q" } }

    function theme(name) {
        const all = Theme.presets
        for (let i = 0; i < all.length; ++i) if (all[i].name === name) return all[i]
        return null
    }
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    function same(actual, expected, what) {
        verify(Math.abs(actual.r - expected.r) < 0.005 && Math.abs(actual.g - expected.g) < 0.005
               && Math.abs(actual.b - expected.b) < 0.005 && Math.abs(actual.a - expected.a) < 0.005,
               what + ": " + actual + " vs " + expected)
    }
    function make(component, props) {
        const item = createTemporaryObject(component, root, props || {})
        verify(item !== null)
        return item
    }

    function test_tints_data() {
        return [
            { tag: "Harbor", faint: 0.05, hair: 0.09, input: 0.17, track: 0.18, chosen: 0.05, line: 0.06 },
            { tag: "Night", faint: 0.08, hair: 0.14, input: 0.22, track: 0.28, chosen: 0.14, line: 0.10 },
        ]
    }

    function test_tints(data) {
        const t = theme(data.tag)
        verify(t !== null)
        root.Env.theme = t
        compare(t.isDark, data.tag === "Night")

        same(findChild(make(pills), "pill").color, alpha(t.text, data.faint), "chosen pill")
        const seg = make(segments)
        same(seg.color, alpha(t.text, data.faint), "segment track")
        verify(!findChild(seg, "plate").visible, "no segment holds the value")

        const b = make(box)
        same(findChild(b, "fill").border.color, alpha(t.text, data.input), "box border")
        same(findChild(b, "ring").border.color, alpha(t.accent, 0), "ring laid out unseen")
        b.focused = true
        same(findChild(b, "fill").border.color, t.accent, "focused border")
        same(findChild(b, "ring").border.color, alpha(t.accent, 0.15), "focus ring")
        same(findChild(b, "fill").color, t.modalSurface, "box fill")

        const s = make(toggle)
        same(findChild(s, "track").color, alpha(t.text, data.track), "switch off")
        s.checked = true
        tryVerify(() => Math.abs(findChild(s, "track").color.g - t.accent.g) < 0.005, 500, "switch on")

        const c = make(card)
        same(findChild(c, "radio").border.color, alpha(t.text, data.input), "unchosen radio")
        same(c.border.color, alpha(t.text, data.hair), "card outline")
        c.selected = true
        same(c.color, alpha(t.accent, data.chosen), "chosen card")
        compare(findChild(c, "radio").border.width, 4)

        const square = findChild(make(confirm), "iconSquare")
        same(square.color, t.isDark ? alpha(Signal.danger, 0.18) : Signal.dangerFill, "warning square")

        const danger = make(button, { kind: "danger", text: "Delete" })
        same(findChild(danger, "label").color, Qt.rgba(1, 1, 1, 1), "danger label")
        same(findChild(danger, "fill").color, Signal.danger, "danger fill")
        const secondary = make(button, { kind: "secondary", text: "Cancel" })
        same(findChild(secondary, "border").border.color, alpha(t.text, data.hair), "secondary border")
        same(findChild(secondary, "fill").color, t.modalSurface, "secondary fill")
        const primary = make(button, { kind: "primary", text: "Save", enabled: false })
        compare(primary.opacity, 0.45)
        same(findChild(primary, "label").color, t.onAccent, "primary label")

        same(make(hairline).color, alpha(t.text, data.line), "modal hairline")
        same(findChild(make(quiet), "fill").border.color, alpha(t.text, data.hair), "quiet outline")
        same(t.backdrop, alpha(t.rail, t.isDark ? 0.6 : 0.42), "backdrop")
        root.Env.theme = Theme.standard
    }
}
