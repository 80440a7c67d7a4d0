import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// Not a test of its own: draws the rail and sidebar of every space, a guest, offline, a row's
// menu, the sheet with its people list and the leave confirmation, at 1.0 and 1.5, into the
// folder VUSK_SIDEBAR_SHOTS names.
TestCase {
    id: testCase
    name: "SidebarShots"
    width: 1000
    height: 1000
    visible: true
    when: windowShown

    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }

    Row {
        id: frame
        width: 1000
        height: 1000
        SpaceRail { id: rail; width: TextSize.round(68 * Math.min(LayoutScale.value, 1.3)); height: 1000 }
        SidebarView { id: side; width: Kit.r(244); height: 1000 }
        Rectangle { width: 1000 - rail.width - side.width; height: 1000; color: Env.theme.window }
    }
    Item {
        anchors.fill: parent
        ModalPresenter { id: presenter; source: "qrc:/Vusk/Sidebar/NewChannelSheet.qml" }
        ModalHost {}
    }

    function shot(name) {
        waitForRendering(frame)
        wait(300)  // past the modal's fade and scale
        // The whole window, so popups over the content show too.
        verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }

    function rowTitled(title) {
        const list = findChild(side, "entries")
        for (let i = 0; i < list.count; ++i) {
            const slot = list.itemAtIndex(i)
            const face = slot ? slot.item : null
            if (face && face.entry && face.entry.title === title) return face
        }
        return null
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        for (const scale of [1.0, 1.5]) {
            driver.setScale(scale)
            verify(driver.reset())
            for (const space of ["inbox", "chat", "projects", "docs", "calendar", "people"]) {
                driver.openSpace(space)
                shot(space + "-" + scale)
            }
            driver.openSpace("chat")
            driver.selectChannel(driver.ids.general)
            driver.setLive(3)
            shot("offline-" + scale)
            const design = rowTitled("design")
            mouseClick(design, design.width / 2, design.height / 2, Qt.RightButton)
            const menu = findChild(design, "rowMenu")
            tryCompare(menu, "opened", true)
            shot("menu-" + scale)
            menu.close()
            tryCompare(menu, "visible", false)
            verify(driver.setGuest(true))
            shot("guest-" + scale)
            verify(driver.setGuest(false))
            presenter.presented = true
            tryVerify(() => findChild(testCase, "newChannelSheet") !== null)
            shot("sheet-public-" + scale)
            findChild(testCase, "privateCard").pick()
            shot("sheet-private-" + scale)
            mouseClick(findChild(testCase, "addPeople"))
            const overlay = testCase.Window.window.contentItem
            tryVerify(() => findChild(overlay, "memberPicker") !== null)
            tryVerify(() => findChild(findChild(overlay, "memberPicker"), "search").activeFocus)
            keyClick("b")
            keyClick("o")
            shot("sheet-people-" + scale)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(overlay, "memberPicker") === null)
            presenter.presented = false
            tryVerify(() => findChild(testCase, "newChannelSheet") === null)
            side.leaving = { id: driver.ids.design, title: "design" }
            tryVerify(() => findChild(testCase, "actionButton") !== null)
            shot("leave-" + scale)
            keyClick(Qt.Key_Escape)
            tryCompare(side, "leaving", null)
        }
    }
}
