import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Settings

Item {
    id: root
    width: 1000
    height: 900
    Env.textScale: LayoutScale.value

    StatusesPage { id: statuses; app: AppModel }

    Component {
        id: statusModalMaker
        StatusModal { page: statuses; statusId: "" }
    }
    Component {
        id: labelModalMaker
        LabelModal { page: statuses; labelId: "" }
    }
    Component {
        id: pageMaker
        StatusesSettings { width: 760 }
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
        id: foreignDrag
        Item {
            width: 2
            height: 2
            Drag.keys: ["text/plain"]
            Drag.dragType: Drag.Internal
            Drag.mimeData: ({ "text/plain": "not a status" })
        }
    }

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

        function test_rowsMarkWhereADragIsAndForeignTextChangesNothing() {
            const page = createTemporaryObject(pageMaker, root)
            prefs.fillStatuses(page.page)
            const rowB = findChild(page, "statusRow.B")
            const rowC = findChild(page, "statusRow.C")
            const rowA = findChild(page, "statusRow.A")
            verify(rowB && rowC)
            verify(findChild(rowB, "defaultBadge").visible)
            verify(!findChild(rowC, "defaultBadge").visible)
            compare(findChild(page, "groupBand.Started") !== null, true)
            compare(findChild(page, "groupBand.Completed"), null)
            verify(!findChild(page, "noLabels").visible)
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
            tryCompare(page.page, "dropTarget", "B")
            verify(findChild(rowB, "dropBar").visible)
            over(rowC)
            tryCompare(page.page, "dropTarget", "C")
            verify(!findChild(rowB, "dropBar").visible)
            over(rowB)
            tryCompare(page.page, "dropTarget", "B")
            drag.Drag.drop()
            compare(page.page.dropTarget, "")
            // Still B then C.
            verify(rowB.mapToItem(root, 0, 0).y < rowC.mapToItem(root, 0, 0).y)
        }

        function test_thePageWithoutLabelsSaysSo() {
            const page = createTemporaryObject(pageMaker, root)
            verify(findChild(page, "noLabels").visible)
            compare(findChild(page, "noLabels").text, "No labels yet.")
            verify(findChild(page, "newStatus"))
        }
    }
}
