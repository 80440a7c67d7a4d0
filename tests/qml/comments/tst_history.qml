import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The history rows in each time placement with and without the chevron, the unfold row, the
// activity header both ways and without its toggle, and the stacked avatars.
TestCase {
    id: testCase
    name: "History"
    width: 800
    height: 600
    visible: true
    when: windowShown
    Env.textScale: LayoutScale.value

    property int unfolds: 0
    property int toggles: 0

    Component {
        id: rowComponent
        HistoryRow {
            width: 500
            at: driver.now - 30
            icon: Component { Rectangle { objectName: "dot"; width: 10; height: 10 } }
            content: Component {
                Row {
                    spacing: Kit.r(4)
                    HistoryName { objectName: "who"; name: "Ann Lee" }
                    VText { objectName: "words"; text: "moved it to" }
                    HistoryStatus {
                        objectName: "status"
                        state: ({ name: "In Progress", kind: 2, color: "#F2C94C", progress: 0.5 })
                    }
                }
            }
        }
    }
    Component {
        id: earlierComponent
        ShowEarlierRow { width: 400; onActivated: testCase.unfolds++ }
    }
    Component {
        id: headerComponent
        ActivityHeader { width: 500; onToggleAsked: testCase.toggles++ }
    }
    Component {
        id: stackComponent
        StackedAvatars { size: 20 }
    }

    function init() {
        unfolds = 0
        toggles = 0
    }
    function cleanup() { LayoutScale.value = 1.0 }
    function make(component, props) {
        const o = createTemporaryObject(component, testCase, props || {})
        verify(o)
        return o
    }
    function rightEdge(item, row) { return item.mapToItem(row, item.width, 0).x }

    function test_timePlacements_data() {
        return [
            { tag: "inline", time: CommentKit.Inline, expanded: undefined, fills: false,
              inline: true, trailing: false, chevron: "" },
            { tag: "inline, folded", time: CommentKit.Inline, expanded: false, fills: true,
              inline: true, trailing: false, chevron: "chevron.right" },
            { tag: "trailing", time: CommentKit.Trailing, expanded: undefined, fills: true,
              inline: false, trailing: true, chevron: "" },
            { tag: "trailing, unfolded", time: CommentKit.Trailing, expanded: true, fills: true,
              inline: false, trailing: true, chevron: "chevron.down" },
            { tag: "hidden", time: CommentKit.Hidden, expanded: undefined, fills: true,
              inline: false, trailing: false, chevron: "" },
        ]
    }
    function test_timePlacements(data) {
        LayoutScale.value = 1.5
        const r = make(rowComponent, { time: data.time, expanded: data.expanded })
        const inline = findChild(r, "inlineTime")
        const trailing = findChild(r, "trailingTime")
        const chevron = findChild(r, "chevron")
        compare(r.fills, data.fills)
        compare(inline.visible, data.inline)
        compare(trailing.visible, data.trailing)
        compare(chevron.visible, data.chevron.length > 0)
        if (data.inline) compare(inline.text, "· now")
        if (data.trailing) {
            compare(trailing.text, "now")
            compare(rightEdge(trailing, r), r.width - (data.chevron ? 12 + 20 : 0) - 12)
        }
        if (data.chevron) {
            compare(rightEdge(chevron, r), r.width - 12)
            compare(chevron.width, 20)
            compare(chevron.children[0].name, data.chevron)
        }
        if (data.inline && !data.chevron) {
            // Only as wide as its parts: padding, icon column, spacing, content, time.
            const line = findChild(r, "line")
            compare(r.implicitWidth, 6 + 24 + 15 + line.width)
            verify(rightEdge(inline, r) <= r.implicitWidth)
        }
        compare(r.height, 39)
        compare(findChild(r, "iconColumn").width, 24)
        compare(findChild(r, "iconColumn").x, 6)
        // The line's muted 12-point text; a name keeps its own colour.
        const words = findChild(r, "words")
        compare(words.color, Env.theme.muted)
        compare(words.font.pixelSize, TextSize.fontSize(12, 1.5))
        const who = findChild(r, "who")
        compare(who.color, Kit.alpha(Env.theme.text, 0.8))
        compare(who.font.weight, Kit.medium)
        compare(who.font.pixelSize, words.font.pixelSize)
        compare(findChild(r, "status").spacing, 6)
    }

    function test_showEarlier_data() {
        return [
            { tag: "none", count: 0, label: undefined, text: "Show 0 earlier updates" },
            { tag: "one", count: 1, label: undefined, text: "Show 1 earlier update" },
            { tag: "three", count: 3, label: undefined, text: "Show 3 earlier updates" },
            { tag: "label", count: 1, label: "Show earlier activity", text: "Show earlier activity" },
        ]
    }
    function test_showEarlier(data) {
        const r = make(earlierComponent, { count: data.count, label: data.label })
        compare(findChild(r, "text").text, data.text)
        compare(r.height, 26)
        mouseClick(r, r.width - 4, 13)  // the whole rectangle, the free space too
        compare(unfolds, 1)
    }

    function test_header_data() {
        return [
            { tag: "subscribed", following: true, text: "Subscribed", accent: true },
            { tag: "not subscribed", following: false, text: "Subscribe", accent: false },
            { tag: "absent", following: undefined, text: "" },
        ]
    }
    function test_header(data) {
        const h = make(headerComponent, { following: data.following })
        compare(h.height, 28)
        compare(h.button.visible, data.text.length > 0)
        if (!h.button.visible) return
        const words = findChild(h, "subscribeText")
        compare(words.text, data.text)
        compare(words.color, data.accent ? Env.theme.accent : Env.theme.muted)
        compare(h.button.height, 26)
        compare(rightEdge(h.button, h), h.width)
        mouseClick(h.button)
        compare(toggles, 1)
    }

    function test_stackedAvatars_data() {
        return [
            { tag: "none", names: [], shown: 0 },
            { tag: "one", names: ["Ann"], shown: 1 },
            { tag: "three", names: ["Ann", "Bob", "Ann"], shown: 3 },
            { tag: "five", names: ["Ann", "Bob", "Cy", "Dee", "Eve"], shown: 3 },
        ]
    }
    function test_stackedAvatars(data) {
        LayoutScale.value = 1.5
        const s = make(stackComponent, { names: data.names })
        const tiles = []
        for (let i = 0; i < s.children.length; ++i)
            if (s.children[i].width === 30) tiles.push(s.children[i])
        compare(tiles.length, data.shown)
        compare(s.width, data.shown === 0 ? 0 : 30 + (data.shown - 1) * (30 - 6))
        for (let i = 1; i < tiles.length; ++i) {
            compare(tiles[i].x, tiles[i - 1].x + 30 - 6)
            verify(tiles[i].z >= tiles[i - 1].z)
        }
        if (tiles.length > 0) {
            const ring = findChild(tiles[0], "ring")
            compare(ring.width, 30 + 2 * 2)
            compare(ring.radius, Kit.r(20 * 0.26 + 1.5))
            compare(ring.color, Env.theme.window)
        }
    }
}
