import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.People

// The people space, its sidebar and the profile modal over the demo workspace: the selection on
// coming on screen, a filter that hides the selected member, the zone limit, the search's clear
// button and empty texts, "Open in People", Escape and the pane's drag.
Item {
    id: testCase
    width: 1300
    height: 820

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Env.theme.window
        Env.foreground: Env.theme.text
        PeopleSidebar { id: sidebar; width: 240 }
        Item { id: detail; x: 241; width: parent.width - x; height: parent.height }
        ModalHost { z: 2000 }
        ModalPresenter {
            source: "qrc:/Vusk/People/ProfileModal.qml"
            item: PeopleState.profileOpen
            onItemChanged: if (item === undefined) driver.closeProfile()
        }
    }
    QtObject { id: mainSlot; property var modal }
    Component { id: viewComponent; PeopleView { anchors.fill: parent } }

    TestCase {
        name: "People"
        when: windowShown
        function initTestCase() {
            ModalSlots.main = mainSlot
            verify(driver.settle())
        }
        function cleanupTestCase() { ModalSlots.main = null }

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function listedIds(view) {
            const rows = view.list.rows
            const out = []
            for (let i = 0; i < rows.rowCount(); ++i) out.push(rows.data(rows.index(i, 0), Qt.UserRole + 1))
            return out
        }
        function rowOf(view, userId) {
            const rows = findChild(view, "rows")
            for (let i = 0; i < rows.contentItem.children.length; ++i) {
                const d = rows.contentItem.children[i]
                if (d.userId === userId) return d
            }
            return null
        }
        function fresh() {
            const view = createTemporaryObject(viewComponent, detail)
            waitForRendering(view)
            return view
        }
        function init() {
            PeopleState.chooseFilter(0)
            PeopleState.select("")
        }

        function test_appearSelectsTheFirstListedOnce() {
            const view = fresh()
            const first = view.list.rows.data(view.list.rows.index(0, 0), Qt.UserRole + 1)
            compare(PeopleState.selectedPerson, first)
            compare(view.list.paneUserId, first)
            verify(findChild(view, "profilePane").visible)
            // Later filters and searches never move it.
            view.list.query = "Grace"
            compare(PeopleState.selectedPerson, first)
            // A valid selection is kept when the view comes again.
            const grace = driver.userId("Grace Hopper")
            PeopleState.select(grace)
            const again = fresh()
            compare(PeopleState.selectedPerson, grace)
            compare(findChild(again, "paneCard").userId, grace)
        }

        function test_aFilterThatHidesTheSelectionKeepsThePane() {
            const alan = driver.userId("Alan Turing")
            PeopleState.select(alan)
            const view = fresh()
            verify(rowOf(view, alan).selected)
            mouseClick(findChild(sidebar, "filterRow3"))
            compare(findChild(view, "filterTitle").text, "Guests")
            compare(findChild(view, "count").text, String(view.list.count))
            verify(listedIds(view).indexOf(alan) < 0)
            compare(PeopleState.selectedPerson, alan)
            compare(view.list.paneUserId, alan)
            verify(findChild(view, "profilePane").visible)
            // Clicking the chosen row again changes nothing; the sidebar marks it.
            mouseClick(findChild(sidebar, "filterRow3"))
            compare(PeopleState.shownFilter, 3)
            compare(findChild(findChild(sidebar, "filterRow3"), "count").text, "3")
        }

        function test_zoneTicks() {
            const view = fresh()
            const button = findChild(view, "zoneButton")
            compare(findChild(view, "zoneLabel").text, "Time zone")
            mouseClick(button)
            tryVerify(() => findChild(Window.window.contentItem, "zonePicker") !== null)
            const picker = findChild(Window.window.contentItem, "zonePicker")
            picker.pick("Europe/Paris")
            compare(findChild(view, "zoneLabel").text, "Paris")
            compare(view.list.count, 2)
            compare(findChild(view, "globe").color, Env.theme.accent)
            // The list stays open for a second zone; a ticked one picked again leaves.
            verify(findChild(Window.window.contentItem, "zonePicker") !== null)
            picker.pick("Asia/Kolkata")
            compare(findChild(view, "zoneLabel").text, "2 time zones")
            compare(view.list.count, 4)
            picker.pick("Europe/Paris")
            compare(findChild(view, "zoneLabel").text, "Kolkata")
            mouseClick(button)
            tryVerify(() => findChild(Window.window.contentItem, "zonePicker") === null)
            tryCompare(view, "pickingZone", false)
        }

        function test_searchClearAndEmptyTexts() {
            mouseClick(findChild(sidebar, "filterRow3"))
            const view = fresh()
            const field = findChild(view, "searchField")
            const clear = findChild(view, "clearSearch")
            verify(!clear.visible)
            mouseClick(field)
            keyClick(Qt.Key_Z)
            compare(view.list.query, "z")
            verify(clear.visible)
            compare(findChild(view, "emptyText").text, "No one matches.")
            compare(findChild(view, "count").text, "0")
            mouseClick(clear)
            compare(view.list.query, "")
            compare(field.text, "")
            verify(!clear.visible)
            compare(findChild(view, "emptyText").visible, false)
            // Blanks filter nothing, yet say no one matches when nothing is listed.
            view.list.query = "   "
            compare(view.list.count, 3)
            compare(findChild(view, "emptyText").visible, false)
        }

        function test_openInPeopleClosesFirst() {
            mouseClick(findChild(sidebar, "filterRow3"))
            driver.openInbox()
            const mary = driver.userId("Mary Somerville")
            PeopleState.openProfile(mary)
            tryVerify(() => findChild(Window.window.contentItem, "openInPeople") !== null)
            const modal = findChild(Window.window.contentItem, "profileModal")
            compare(findChild(modal, "displayName").text, "Mary Somerville")
            mouseClick(findChild(modal, "openInPeople"))
            tryVerify(() => findChild(Window.window.contentItem, "profileModal") === null)
            compare(PeopleState.profileOpen, undefined)
            compare(PeopleState.filter, 0)
            compare(PeopleState.selectedPerson, mary)
            verify(driver.peopleShown())
        }

        function test_escapeCloses() {
            PeopleState.openProfile(driver.userId("Grace Hopper"))
            tryVerify(() => findChild(Window.window.contentItem, "profileModal") !== null)
            const modal = findChild(Window.window.contentItem, "profileModal")
            verify(findChild(modal, "oooBanner").visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(Window.window.contentItem, "profileModal") === null)
            compare(PeopleState.profileOpen, undefined)
            // An id that names nobody still opens, titled "Profile", with no card.
            PeopleState.openProfile("nobody")
            tryVerify(() => findChild(Window.window.contentItem, "profileModal") !== null)
            const empty = findChild(Window.window.contentItem, "profileModal")
            compare(findChild(empty, "modalCard").height, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(Window.window.contentItem, "profileModal") === null)
        }

        function test_paneDrag() {
            PeopleState.select(driver.userId("Alan Turing"))
            const view = fresh()
            const pane = findChild(view, "profilePane")
            const grip = findChild(pane, "grip")
            pane.logic.reset()
            compare(pane.logic.shownWidth, 380)
            mousePress(grip, 4, 200)
            mouseMove(grip, -96, 200)
            mouseRelease(grip, -96, 200)
            compare(pane.logic.shownWidth, 480)
            compare(pane.logic.stored, 480)
            mousePress(grip, 4, 200)
            mouseMove(grip, -400, 200)
            mouseRelease(grip, -400, 200)
            compare(pane.logic.shownWidth, 600)
            mousePress(grip, 4, 200)
            mouseMove(grip, 600, 200)
            mouseRelease(grip, 600, 200)
            compare(pane.logic.shownWidth, 320)
            pane.logic.reset()
        }
    }
}
