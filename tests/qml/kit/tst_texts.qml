import QtQuick
import QtTest
import Vusk.Kit

// What the kit's views write and how they weigh it.
TestCase {
    name: "KitTexts"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Item { id: root; anchors.fill: parent }

    Component { id: label; SectionLabel { title: "Properties" } }
    Component { id: header; PageHeader { width: 700 } }
    Component { id: tabs; UnderlineTabs {} }
    Component { id: shell; ModalShell { title: "New channel"; action: "Create" } }
    Component { id: panel; ModalPanel { title: "Pinned" } }
    Component { id: empty; EmptyNotice { symbol: "xmark"; title: "Nothing" } }
    Component { id: field; ModalField { label: "Description" } }
    Component { id: segments; ModalSegments {} }

    function make(component, props) {
        const item = createTemporaryObject(component, root, props || {})
        verify(item !== null)
        return item
    }
    function texts(item) {
        const out = []
        const walk = (node) => {
            if (node.text !== undefined && node.visible && node.textFormat !== undefined) out.push(node.text)
            for (let i = 0; i < node.children.length; ++i) walk(node.children[i])
        }
        walk(item)
        return out
    }

    function test_sectionLabelIsUpperCaseMuted() {
        const l = make(label)
        compare(l.text, "PROPERTIES")
        compare(l.color, Env.theme.muted)
        fuzzyCompare(l.font.letterSpacing, 0.6, 0.01)
        compare(l.textFormat, Text.PlainText)
    }

    function test_crumbs() {
        const h = make(header, { crumbs: [{ title: "Roadmap", color: "#2563EB", action: function() {} }, { title: "Launch" }] })
        const all = texts(h)
        verify(all.indexOf("Roadmap") >= 0 && all.indexOf("Launch") >= 0)
        const crumbs = findChildren(h, "crumb")
        compare(crumbs.length, 2)
        make(header, { crumbs: [] })
        const one = make(header, { crumbs: [{ title: "Only" }] })
        compare(findChildren(one, "crumb").length, 1)
    }

    function findChildren(item, name) {
        const out = []
        const walk = (node) => {
            if (node.objectName === name) out.push(node)
            for (let i = 0; i < node.children.length; ++i) walk(node.children[i])
        }
        walk(item)
        return out
    }

    function test_tabCountsAndChoice() {
        const t = make(tabs, { options: [{ value: "a", title: "Open" }, { value: "b", title: "Done" }, { value: "c", title: "All" }],
                               counts: { a: 4, b: 0 }, selection: "a" })
        const counts = findChildren(t, "count").filter((c) => c.visible).map((c) => c.text)
        compare(counts, ["4", "0"])
        const underlines = findChildren(t, "underline")
        compare(underlines[0].color, Env.theme.text)
        compare(underlines[1].color.a, 0)
        const faces = findChildren(t, "tab")
        compare(faces[0].height, faces[1].height, "chosen and unchosen tabs are equally tall")
        mouseClick(faces[2])
        compare(t.selection, "c")
        t.selection = "nothing"
        verify(findChildren(t, "underline").every((u) => u.color.a === 0), "nothing chosen")
    }

    function test_modalFrames() {
        const s = make(shell)
        const all = texts(s)
        verify(all.indexOf("Create") >= 0)
        verify(all.indexOf("Cancel") >= 0)
        verify(all.indexOf("Ctrl+\u21B5") >= 0)
        verify(all.indexOf("\u203A") >= 0)
        compare(findChild(s, "title").text, "New channel")

        const p = make(panel, { escBadge: true })
        verify(texts(p).indexOf("esc") >= 0)
        verify(texts(p).indexOf("Done") >= 0)
        verify(texts(p).indexOf("Cancel") < 0)
        p.escBadge = false
        verify(texts(p).indexOf("Ctrl+\u21B5") >= 0)
    }

    function test_optionalTexts() {
        const e = make(empty)
        verify(!findChild(e, "message").visible)
        e.message = "Tasks show up here."
        verify(findChild(e, "message").visible)
        const f = make(field)
        verify(!findChild(f, "note").visible)
        f.note = "optional"
        verify(findChild(f, "note").visible)
        compare(findChild(f, "note").text, "optional")
        compare(findChild(f, "label").font.weight, Font.DemiBold)
    }
}
