import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Settings

// The statuses page's controls and rows. With VUSK_SETTINGS_SHOTS set it also draws the page in the
// settings detail, empty and filled with a drop mark, light and dark, at 1.0 and 1.5.
Item {
    id: root
    width: 1000
    height: 900
    Env.textScale: LayoutScale.value
    property var theme: Theme.presets[0]

    StatusesPage { id: statuses; app: SessionCore }

    Component {
        id: statusModalMaker
        StatusModal { page: statuses; statusId: "" }
    }
    Component {
        id: labelModalMaker
        LabelModal { page: statuses; labelId: "" }
    }
    Component {
        id: segmentsMaker
        GroupSegments { width: 400; options: statuses.groups; selection: 3 }
    }
    Component {
        id: dotsMaker
        ColorDots { colors: statuses.colors }
    }

    Component {
        id: detailMaker
        Rectangle {
            width: root.width
            height: root.height
            Env.theme: root.theme
            SettingsDetail { anchors.fill: parent }
        }
    }

    Component {
        id: foreignDrag
        Item {
            width: 2
            height: 2
            Drag.keys: ["text/plain"]
            Drag.dragType: Drag.Internal
            Drag.mimeData: ({ "text/plain": "not a status" })
        }
    }

    QtObject { id: mainSlot; property var modal }
    SignalSpy { id: submitted; signalName: "submit" }
    SignalSpy { id: picked; signalName: "picked" }

    TestCase {
        name: "StatusesPage"
        when: windowShown

        function init() {
            submitted.clear()
            picked.clear()
        }

        function test_newStatusStartsInStartedAndSubmitsOnlyWithAName() {
            const modal = createTemporaryObject(statusModalMaker, root)
            compare(modal.title, "New status")
            compare(modal.action, "Create status")
            const segments = findChild(modal, "groupSegments")
            verify(findChild(segments, "segment.Started").selected)
            compare(findChild(segments, "segment.Backlog").selected, false)
            const dots = findChild(modal, "colorDots")
            verify(findChild(dots, "dot.2").selected)
            const name = findChild(modal, "nameField")
            tryVerify(() => name.activeFocus)
            const action = findChild(modal, "actionButton")
            verify(!action.enabled)
            submitted.target = modal
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(submitted.count, 0)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Tab)
            verify(!action.enabled)
            name.forceActiveFocus()
            keyClick(Qt.Key_R)
            verify(action.enabled)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(submitted.count, 1)
        }

        function test_aLowerCaseColourRingsItsEntryAndAClickStoresThePalettesText() {
            const dots = createTemporaryObject(dotsMaker, root, { selection: "#3e63dd" })
            verify(findChild(dots, "dot.4").selected)
            compare([0, 1, 2, 3, 5, 6, 7].filter(i => findChild(dots, "dot." + i).selected), [])
            picked.target = dots
            mouseClick(findChild(dots, "dot.4"))
            compare(picked.signalArguments[0][0], "#3E63DD")
            // A colour set elsewhere rings nothing.
            dots.selection = "#123456"
            compare([0, 1, 2, 3, 4, 5, 6, 7].filter(i => findChild(dots, "dot." + i).selected), [])
        }

        function test_aDisabledGroupControlIgnoresClicks() {
            const segments = createTemporaryObject(segmentsMaker, root)
            picked.target = segments
            mouseClick(findChild(segments, "segment.Backlog"))
            compare(picked.signalArguments[0][0], 1)
            segments.enabled = false
            mouseClick(findChild(segments, "segment.Canceled"))
            compare(picked.count, 1)
            verify(findChild(segments, "segment.Started").selected)
        }

        function test_newLabelStartsBlue() {
            const modal = createTemporaryObject(labelModalMaker, root)
            compare(modal.title, "New label")
            compare(modal.action, "Create label")
            verify(findChild(findChild(modal, "colorDots"), "dot.4").selected)
            tryVerify(() => findChild(modal, "nameField").activeFocus)
        }

        function test_aRowEnteredMeanwhileKeepsItsMark() {
            statuses.enter("B")
            statuses.enter("C")
            statuses.leave("B")
            compare(statuses.dropTarget, "C")
            statuses.leave("C")
            compare(statuses.dropTarget, "")
        }

        // The page as the settings area shows it: its header and the list's rows.
        function openPage() {
            prefs.setAdmin(true)
            prefs.setPage("statuses")
            const area = createTemporaryObject(detailMaker, root)
            let view = null
            tryVerify(() => (view = findChild(area, "statusesSettings")) !== null)
            return { area: area, view: view, page: view.page, list: findChild(area, "settingsList.statuses") }
        }
        function cleanup() {
            LayoutScale.value = 1.0
            root.theme = Theme.presets[0]
            prefs.setPage("")
        }

        function test_rowsMarkWhereADragIsAndForeignTextChangesNothing() {
            const opened = openPage()
            const page = opened.area
            prefs.fillStatuses(opened.page)
            let rowB = null
            tryVerify(() => (rowB = findChild(page, "statusRow.B")) !== null)
            const rowC = findChild(page, "statusRow.C")
            const rowA = findChild(page, "statusRow.A")
            verify(rowB && rowC)
            verify(findChild(rowB, "defaultBadge").visible)
            compare(findChild(rowC, "defaultBadge"), null)
            compare(findChild(page, "groupBand.Started") !== null, true)
            compare(findChild(page, "groupBand.Completed"), null)
            compare(findChild(page, "noLabels"), null)
            verify(findChild(page, "labelRow.Later"))
            const drag = createTemporaryObject(foreignDrag, root)
            const over = row => {
                const p = row.mapToItem(root, 40, row.height / 2)
                drag.x = p.x
                drag.y = p.y
            }
            over(rowA)
            drag.Drag.active = true
            wait(0)
            over(rowB)
            tryCompare(opened.page, "dropTarget", "B")
            verify(findChild(rowB, "dropBar").visible)
            over(rowC)
            tryCompare(opened.page, "dropTarget", "C")
            verify(!findChild(rowB, "dropBar").visible)
            over(rowB)
            tryCompare(opened.page, "dropTarget", "B")
            drag.Drag.drop()
            compare(opened.page.dropTarget, "")
            // Still B then C.
            verify(rowB.mapToItem(root, 0, 0).y < rowC.mapToItem(root, 0, 0).y)
        }

        function test_shots() {
            if (prefs.shotsDir().length === 0) skip("no folder for the pictures")
            const dark = Theme.presets.find(t => t.isDark)
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    LayoutScale.value = scale
                    root.theme = t
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    const opened = openPage()
                    shot("statuses-empty-" + tag)
                    prefs.fillStatuses(opened.page)
                    opened.page.enter("C")
                    shot("statuses-" + tag)
                    opened.page.leave("C")
                    opened.area.destroy()
                }
            }
        }
        function shot(name) {
            waitForRendering(root)
            wait(200)
            verify(prefs.saveWindow(root.Window.window, prefs.shotsDir() + "/" + name + ".png"))
        }

        // The row's options open by click and by key, for the row they sit on; a group's last
        // status offers no deletion.
        function test_aRowsMenuEditsItsStatusAndKeepsAGroupsLast() {
            const opened = openPage()
            prefs.fillStatuses(opened.page)
            let rowA = null
            tryVerify(() => (rowA = findChild(opened.area, "statusRow.A")) !== null)
            const menuOf = row => {
                const more = findChild(row, "moreButton")
                compare(more.Accessible.name, row.name + " options")
                const menu = findChild(more, "moreMenu")
                tryVerify(() => menu && menu.opened)
                return menu
            }
            for (const [name, canDelete] of [["A", false], ["B", true]]) {
                const row = findChild(opened.area, "statusRow." + name)
                mouseClick(findChild(row, "moreButton"))
                const menu = menuOf(row)
                compare(menu.itemAt(1).enabled, canDelete, name)
                menu.close()
                tryVerify(() => !menu.visible)
            }
            const rowC = findChild(opened.area, "statusRow.C")
            findChild(rowC, "moreButton").forceActiveFocus()
            keyClick(Qt.Key_Space)
            const menu = menuOf(rowC)
            ModalSlots.main = mainSlot
            mouseClick(menu.itemAt(0))
            compare(opened.view.editingStatus, "C")
            compare(mainSlot.modal.properties.statusId, "C")
            ModalSlots.main = null
        }

        // The list makes the rows it shows: the last label is there at its end, with the
        // page's room below it.
        function test_aLongListEndsWithItsLastLabel() {
            const opened = openPage()
            prefs.fillLabels(opened.page, 60)
            tryVerify(() => findChild(opened.area, "labelRow.Label 0") !== null)
            verify(findChild(opened.area, "labelRow.Label 59") === null)
            opened.list.positionViewAtEnd()
            let last = null
            tryVerify(() => (last = findChild(opened.area, "labelRow.Label 59")) !== null)
            const foot = opened.list.footerItem
            compare(last.mapToItem(foot, 0, last.height).y, 0)
            compare(foot.height, Kit.r(26) + Kit.r(40))
        }

        // A dragged status whose row scrolls out of the list ends its drag there, dropping nothing.
        function test_aDragWhoseRowScrollsAwayEnds() {
            const opened = openPage()
            prefs.fillLabels(opened.page, 60)
            let rowA = null
            tryVerify(() => (rowA = findChild(opened.area, "statusRow.A")) !== null)
            const preview = findChild(opened.view, "statusDragPreview")
            mousePress(rowA, 40, rowA.height / 2)
            for (let dy = 4; dy <= 40; dy += 4) mouseMove(rowA, 40, rowA.height / 2 + dy)
            tryVerify(() => preview.dragging)
            opened.list.positionViewAtEnd()
            tryVerify(() => findChild(opened.area, "statusRow.A") === null)
            verify(!preview.dragging)
            mouseRelease(opened.list, 40, 40)
            compare(opened.page.dropTarget, "")
        }

        function test_thePageWithoutLabelsSaysSo() {
            const opened = openPage()
            let none = null
            tryVerify(() => (none = findChild(opened.area, "noLabels")) !== null)
            verify(none.visible)
            compare(none.text, "No labels yet.")
            verify(findChild(opened.area, "newStatus"))
            verify(findChild(opened.area, "newLabel"))
        }
    }
}
