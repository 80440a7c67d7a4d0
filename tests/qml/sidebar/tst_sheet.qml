import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The new-channel sheet in a modal host: Escape, Ctrl+Return, the cards and the people field.
TestCase {
    id: testCase
    name: "NewChannelSheet"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }

    Item {
        id: root
        width: testCase.width
        height: testCase.height
        ModalPresenter {
            id: presenter
            source: "qrc:/Vusk/Sidebar/NewChannelSheet.qml"
        }
        ModalHost { id: host }
    }

    function init() {
        verify(driver.reset())
    }

    function openSheet() {
        presenter.presented = true
        tryVerify(() => findChild(root, "newChannelSheet") !== null)
        const sheet = findChild(root, "newChannelSheet")
        waitForRendering(sheet)
        return sheet
    }

    function cleanup() {
        presenter.presented = false
        tryVerify(() => findChild(root, "newChannelSheet") === null)
        root.height = testCase.height
        driver.setScale(1.0)
    }

    function test_escapeCloses() {
        openSheet()
        keyClick(Qt.Key_Escape)
        tryCompare(presenter, "presented", false)
    }

    function test_ctrlReturnWaitsForAName() {
        const before = driver.selectedKey()
        const sheet = openSheet()
        const name = findChild(sheet, "nameField")
        tryVerify(() => name.activeFocus)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        verify(presenter.presented, "a blank name creates nothing")
        verify(!findChild(sheet, "primaryButton").enabled)
        keyClick(Qt.Key_D)
        verify(findChild(sheet, "primaryButton").enabled)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        tryCompare(presenter, "presented", false)
        // The server made it and the app opened it.
        tryVerify(() => driver.selectedKey() !== before && driver.selectedKey().startsWith("channel:"),
                  10000)
    }

    // The card's width animates only when it changes while open, not as the card first appears.
    function test_theCardOpensAtItsWidth() {
        presenter.presented = true
        tryVerify(() => findChild(root, "newChannelSheet") !== null)
        const surface = findChild(findChild(root, "newChannelSheet"), "surface")
        compare(surface.width, Kit.r(560))
        driver.setScale(1.25)
        verify(surface.width < Kit.r(560), "a new scale animates")
        tryCompare(surface, "width", 700)
    }

    function test_privateShowsPeople() {
        const sheet = openSheet()
        compare(findChild(sheet, "publicCard").detail, "Anyone in Acme can find and join")
        verify(!findChild(sheet, "peopleField").visible)
        findChild(sheet, "privateCard").pick()
        verify(findChild(sheet, "peopleField").visible)
        verify(findChild(sheet, "privateCard").selected)
        verify(!findChild(sheet, "publicCard").selected)
    }

    // Where the card would run past the host's bottom inset, the body scrolls and the footer stays
    // on the card; where it fits, the body shows whole.
    function test_aTallSheetScrollsItsBodyAndKeepsItsFooter() {
        driver.setScale(1.5)
        root.height = 640
        const sheet = openSheet()
        findChild(sheet, "privateCard").pick()
        const body = findChild(sheet, "shellBody")
        tryVerify(() => body.interactive)
        // Exactly 1: tryCompare takes a scale within 0.00001 of it, a thousandth of a pixel short.
        const frame = findChild(root, "cardFrame")
        tryVerify(() => frame.scale === 1)
        const bottom = sheet.mapToItem(root, 0, sheet.height).y
        compare(bottom, root.height - Kit.r(24))
        const create = findChild(sheet, "primaryButton")
        verify(create.mapToItem(root, 0, create.height).y < bottom)
        verify(create.mapToItem(root, create.width, 0).x <= sheet.mapToItem(root, sheet.width, 0).x)
        body.contentY = body.contentHeight - body.height
        const people = findChild(sheet, "peopleField")
        verify(people.mapToItem(body, 0, people.height).y <= body.height)

        root.height = 1000
        tryVerify(() => !body.interactive)
        compare(body.height, body.contentHeight)
        verify(sheet.mapToItem(root, 0, sheet.height).y < root.height - Kit.r(24))
    }

    function overlay() { return testCase.Window.window.contentItem }

    // Both chips of the sheet open their lists over the modal, filled from the session core.
    function test_theChipsListMembersAndProjects() {
        const sheet = openSheet()
        findChild(sheet, "privateCard").pick()
        mouseClick(findChild(sheet, "addPeople"))
        tryVerify(() => findChild(overlay(), "memberPicker") !== null)
        const members = findChild(overlay(), "memberPicker")
        tryVerify(() => members.height > 100, 2000, "the member list has its rows")
        compare(members.options.map(o => o.title), ["Bob Stone", "Gus Guest (guest)"])
        const search = findChild(members, "search")
        verify(search.visible)
        // Typing goes to the search at once.
        tryVerify(() => search.activeFocus)
        keyClick("b")
        keyClick("o")
        compare(members.shown.length, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(overlay(), "memberPicker") === null)

        mouseClick(findChild(sheet, "linkProject"))
        tryVerify(() => findChild(overlay(), "projectPicker") !== null)
        const projects = findChild(overlay(), "projectPicker")
        tryVerify(() => projects.height > 60, 2000, "the project list has its rows")
        compare(projects.options.map(o => o.title), ["No project", "Alpha launch", "Beta site"])
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(overlay(), "projectPicker") === null)
    }
}
