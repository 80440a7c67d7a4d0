import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.RichText

// The drawn body against RichText's items: the same form, height, runs and chip places, the same
// words read out, and its chips still links with their hover help.
TestCase {
    id: testCase
    name: "RichTextItem"
    width: 700
    height: 600
    visible: true
    when: windowShown

    Component {
        id: pair
        Column {
            property alias text: face.text
            property alias items: items
            property alias face: face
            width: 400
            RichText { id: items; width: parent.width; text: face.text; size: 13; lineHeight: 20 }
            RichTextItem {
                id: face
                width: parent.width
                height: implicitHeight
                source: RichTextState
                size: 13
                lineHeight: 20
            }
        }
    }

    function init() {
        driver.seed()
        LayoutScale.value = 1.0
    }

    function chips(item) {
        const out = []
        const stack = [item]
        while (stack.length > 0) {
            const it = stack.shift()
            if (it.look !== undefined && it.ref !== undefined) out.push(it)
            for (let i = 0; i < it.children.length; ++i) stack.push(it.children[i])
        }
        return out
    }

    function test_drawnAsTheItemsShowIt_data() {
        const task = "[Old title](vusk://task/" + driver.id("task") + ")"
        const gone = "[Lost](vusk://page/" + driver.id("gone") + ")"
        const bodies = [
            { tag: "plain", text: "Ann Lee without an at sign" },
            { tag: "plain wraps", text: "a plain body that runs on ".repeat(6) },
            { tag: "plain lines", text: "first\nsecond" },
            { tag: "chips", text: "Hi @ann lee\n\nsee " + task + " and " + gone },
            { tag: "chips wrap", text: "@Ann " + "word ".repeat(40) + task },
            { tag: "a word too wide", text: "@Ann " + "x".repeat(90) },
        ]
        const out = []
        for (const b of bodies)
            for (const scale of [1.0, 1.5])
                out.push({ tag: b.tag + " at " + scale, text: b.text, scale: scale })
        return out
    }

    function test_drawnAsTheItemsShowIt(data) {
        LayoutScale.value = data.scale
        const both = createTemporaryObject(pair, testCase, { text: data.text })
        const items = both.items
        const face = both.face
        compare(face.form, items.form)
        compare(face.spoken, items.Accessible.name)
        tryCompare(face, "implicitHeight", items.implicitHeight)
        if (items.form !== "rich") return
        const flow = findChild(items, "flow")
        compare(face.runs, flow.runs)
        compare(face.rowCount, flow.rowCount)
        // Each chip stands where its item stands, and tells the item's help under the pointer.
        for (const chip of chips(items)) {
            const at = chip.mapToItem(items, 0, 0)
            mouseMove(face, at.x + chip.width / 2, at.y + chip.height / 2)
            compare(face.help, chip.look.help)
            compare(face.helpBox, Qt.rect(at.x, at.y, chip.width, chip.height))
        }
    }

    function test_chipsOpenTheirItems() {
        const both = createTemporaryObject(pair, testCase, {
            text: "open [Roadmap](vusk://page/" + driver.id("page") + ") or [Old](vusk://task/"
                  + driver.id("task") + ")"
        })
        const found = chips(both.items)
        compare(found.length, 2)
        const middle = (chip) => {
            const at = chip.mapToItem(both.items, 0, 0)
            return Qt.point(at.x + chip.width / 2, at.y + chip.height / 2)
        }
        mouseClick(both.face, 4, 4)
        compare(driver.selectionKey(), "", "a word opens nothing")
        let p = middle(found[0])
        mouseClick(both.face, p.x, p.y)
        compare(driver.selectionKey(), "page:" + driver.id("page"))
        p = middle(found[1])
        mouseClick(both.face, p.x, p.y)
        verify(driver.selectionKey().endsWith(":" + driver.id("task")))
        mouseMove(both.face, 4, 4)
        compare(both.face.help, "")
    }
}
