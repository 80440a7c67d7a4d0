import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Window
import QtTest
import Vusk.Kit

// Lengths of the kit at the text scales the person can pick.
TestCase {
    id: testCase
    name: "KitSizes"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    Item {
        id: root
        width: 1200
        height: 900
        Env.textScale: LayoutScale.value
    }

    Component { id: modalButton; ModalButton { text: "Save" } }
    Component { id: header; ModalHeader { width: 600; crumb: ({ name: "Vusk" }); title: "New task" } }
    Component { id: pageHeader; PageHeader { width: 800; crumbs: [{ title: "Docs", color: "#2563EB" }, { title: "Page" }] } }
    Component { id: hairline; ModalHairline { width: 100 } }
    Component { id: field; ModalField { width: 300; label: "Name"; ModalBox {} } }
    Component { id: tabs; UnderlineTabs { options: [{ value: 1, title: "One" }, { value: 2, title: "Two" }]; selection: 1 } }
    Component { id: pills; PillPicker { options: [{ value: 1, title: "All" }, { value: 2, title: "Mine" }]; selection: 1 } }
    Component { id: icons; IconPicker { options: [{ value: 1, symbol: "xmark", title: "List" }] } }
    Component { id: shell; ModalShell { title: "New"; action: "Create"; size: ModalSize.Small } }
    Component { id: confirm; ConfirmModal { title: "Delete?"; message: "Gone."; action: "Delete" } }
    Component { id: primary; PrimaryButton { text: "Go" } }
    Component { id: row; PropertyRow { label: "Status"; VText { text: "Open" } } }
    Component { id: svgIcon; SvgIcon { path: "M5 12h14"; size: 16; weight: 1.5 } }
    Component { id: toggle; ModalSwitch {} }
    Component { id: segments; ModalSegments { options: [{ value: "a", title: "Day" }]; selection: "a" } }
    // A menu stands in its window's overlay, so the window holds the text scale it reads.
    Window {
        id: menuWindow
        width: 400
        height: 300
        visible: true
        Env.textScale: LayoutScale.value
        Item { id: menuRoot; anchors.fill: parent }
    }
    Component {
        id: menu
        PopupMenu {
            C.MenuItem { text: "Copy link" }
            // A row laid out in the kit's lengths, as the window's menus are.
            C.MenuItem {
                text: "Actual Text Size"
                topPadding: Kit.r(5)
                bottomPadding: Kit.r(5)
                background: Item {}
            }
        }
    }
    Component { id: pane; ResizablePane { key: "sizes-test"; ideal: 360; minimum: 300; maximum: 560; height: 100 } }

    function init() { LayoutScale.value = 1.0 }
    function cleanup() { LayoutScale.value = 1.0 }

    function make(component, props) {
        const item = createTemporaryObject(component, root, props || {})
        verify(item !== null)
        return item
    }

    // A menu's rows follow the text scale: their text doubles at 2.0, and a row whose height its
    // text and kit paddings make grows with it.
    function test_menuRowsGrowWithTheTextScale() {
        const sizes = []
        const heights = []
        for (const scale of [1.0, 2.0]) {
            LayoutScale.value = scale
            const m = createTemporaryObject(menu, menuRoot)
            m.open()
            tryVerify(() => m.opened)
            sizes.push([m.itemAt(0).font.pointSize, m.itemAt(1).font.pointSize])
            heights.push(m.itemAt(1).height)
            m.close()
        }
        compare(sizes[0][0], Qt.application.font.pointSize)
        compare(sizes[1], [2 * sizes[0][0], 2 * sizes[0][1]])
        verify(heights[1] > 1.8 * heights[0], heights)
    }

    function test_lengths_data() {
        return [
            { tag: "0.85", s: 0.85, button: 27, header: 43, rowMin: 26, hairline: 1, gap: 5, tabs: 16,
              pillPadX: 8, icon: [22, 19], small: 408, confirm: 374, pad: 9, field: 5, svg: 14,
              track: [26, 15], segment: 20, pane: 306 },
            { tag: "1.0", s: 1.0, button: 32, header: 50, rowMin: 29, hairline: 1, gap: 6, tabs: 20,
              pillPadX: 9, icon: [26, 22], small: 480, confirm: 440, pad: 10, field: 6, svg: 16,
              track: [30, 18], segment: 24, pane: 360 },
            { tag: "1.5", s: 1.5, button: 48, header: 75, rowMin: 37, hairline: 2, gap: 9, tabs: 32,
              pillPadX: 14, icon: [39, 33], small: 720, confirm: 660, pad: 15, field: 9, svg: 24,
              track: [45, 27], segment: 36, pane: 504 },
            { tag: "2.0", s: 2.0, button: 64, header: 100, rowMin: 45, hairline: 2, gap: 12, tabs: 44,
              pillPadX: 18, icon: [52, 44], small: 960, confirm: 880, pad: 20, field: 12, svg: 32,
              track: [60, 36], segment: 48, pane: 504 },
        ]
    }

    function test_lengths(data) {
        LayoutScale.value = data.s
        compare(make(modalButton).height, data.button, "modal button height")
        compare(make(header).height, data.header, "modal header height")
        const page = make(pageHeader)
        compare(findChild(page, "titleRow").height, data.rowMin, "page title row")
        compare(findChild(page, "hairline").height, data.hairline, "page hairline")
        compare(make(hairline).height, data.hairline, "modal hairline")
        compare(make(field).spacing, data.field, "caption to control")
        compare(make(tabs).spacing, data.tabs, "tab spacing")
        const pill = findChild(make(pills), "pill")
        const label = pill.children[0]
        fuzzyCompare(pill.width - label.implicitWidth, 2 * data.pillPadX, 0.001, "pill padding")
        const cell = findChild(make(icons), "iconCell")
        compare([cell.width, cell.height], data.icon, "icon cell")
        compare(make(shell).width, data.small, "small card")
        compare(make(confirm).width, data.confirm, "confirm card")
        compare(make(primary).leftPadding, data.pad, "primary padding")
        compare(make(svgIcon).width, data.svg, "path icon side")
        const track = findChild(make(toggle), "track")
        compare([track.width, track.height], data.track, "switch track")
        compare(findChild(make(segments), "segment").height, data.segment, "segment height")
        compare(make(pane).logic.shownWidth, data.pane, "pane width")
    }

    function test_fontSizesFollowTheTextScale() {
        const text = make(Qt.createComponent("qrc:/Vusk/Kit/VText.qml"), { text: "x", size: 13 })
        root.Env.textScale = 1.15
        compare(text.font.pixelSize, 15)
        root.Env.textScale = 0.85
        compare(text.font.pixelSize, 11)
        text.size = 10
        root.Env.textScale = 1.15
        compare(text.font.pixelSize, 12)
        compare(text.font.family, "Inter")
        compare(text.textFormat, Text.PlainText)
        root.Env.textScale = Qt.binding(() => LayoutScale.value)
    }
}
