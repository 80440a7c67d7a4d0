import QtQuick
import QtTest
import Vusk.Kit
import Vusk.RichText

// The flow layout over real items: fixed-size boxes, line breaks, vertical centring, the sizes it
// reports, and a word too wide for its width.
TestCase {
    id: testCase
    name: "FlowLayout"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: box
        Rectangle { color: "steelblue" }
    }
    Component {
        id: lineBreak
        Item { FlowLayout.lineBreak: true }
    }

    Component {
        id: flowComponent
        FlowLayout { lineHeight: 20 }
    }

    function make(width, parts) {
        const flow = createTemporaryObject(flowComponent, testCase, width > 0 ? { width: width } : {})
        for (const p of parts) {
            if (p === "br") lineBreak.createObject(flow)
            else box.createObject(flow, { width: p[0], height: p.length > 1 ? p[1] : 16 })
        }
        flow.layoutNow()
        return flow
    }

    function test_halfAPointOfOverflowStays_data() {
        return [{ tag: "0.4 over", second: 40.4, rows: 1 }, { tag: "0.6 over", second: 40.6, rows: 2 }]
    }
    function test_halfAPointOfOverflowStays(data) {
        const flow = make(100, [[60], [data.second]])
        compare(flow.rowCount, data.rows)
        const second = flow.children[1]
        compare(second.y, data.rows === 1 ? 2 : 22)
        compare(second.x, data.rows === 1 ? 60 : 0)
        compare(flow.implicitHeight, 20 * data.rows)
    }

    function test_lineBreaks_data() {
        return [
            { tag: "two breaks", parts: [[30], "br", "br", [30]], rows: 3, height: 60 },
            { tag: "a trailing break", parts: [[30], "br"], rows: 1, height: 20 },
            { tag: "a leading break", parts: ["br", [30]], rows: 2, height: 40 },
            { tag: "nothing", parts: [], rows: 1, height: 20 },
        ]
    }
    function test_lineBreaks(data) {
        const flow = make(200, data.parts)
        compare(flow.rowCount, data.rows)
        compare(flow.implicitHeight, data.height)
    }

    function test_itemsAreCentredInTheirRow() {
        const flow = make(300, [[10, 10], [20, 30], [5, 4]])
        compare(flow.children[0].y, 10)
        compare(flow.children[1].y, 0)
        compare(flow.children[2].y, 13)
        compare(flow.children[2].x, 30)
        compare(flow.implicitHeight, 30)
    }

    function test_sizes() {
        const open = make(0, [[80], [70], "br", [150]])
        compare(open.implicitWidth, 150)
        compare(open.implicitHeight, 40)
        compare(open.sizeThatFits(-1), Qt.size(150, 40))
        compare(open.sizeThatFits(200), Qt.size(150, 40))
        compare(open.sizeThatFits(120), Qt.size(120, 60))
        const none = make(0, [])
        compare(none.sizeThatFits(-1), Qt.size(0, 20))
    }

    function test_aWordTooWideWrapsAloneInTheWidth() {
        const flow = createTemporaryObject(flowComponent, testCase, { width: 120 })
        const before = box.createObject(flow, { width: 30, height: 16 })
        const word = Qt.createQmlObject('import QtQuick; import Vusk.Kit; VText { wrapMode: Text.Wrap; text: "' +
                                        "Supercalifragilisticexpialidocious".repeat(2) + '" }', flow)
        flow.layoutNow()
        verify(word.implicitWidth > 120)
        compare(word.x, 0)
        compare(word.y, 20)
        compare(word.width, 120)
        verify(word.height > 20, "it grows to its wrapped height")
        compare(flow.rowCount, 2)
        compare(flow.implicitHeight, 20 + word.height)
        compare(before.y, 2)
    }

    function test_itFollowsItsWidthAndItsChildren() {
        const flow = make(200, [[90], [90], [90]])
        compare(flow.rowCount, 2)
        flow.width = 300
        tryCompare(flow, "rowCount", 1)
        flow.children[0].width = 150
        tryCompare(flow, "rowCount", 2)
        flow.children[2].visible = false
        tryCompare(flow, "rowCount", 1)
    }
}
