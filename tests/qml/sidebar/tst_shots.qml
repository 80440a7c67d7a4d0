import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// Not a test of its own: draws the rail and sidebar of every space, a guest, offline and the
// sheet, at 1.0 and 1.5, into the folder VUSK_SIDEBAR_SHOTS names.
TestCase {
    id: testCase
    name: "SidebarShots"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }

    Row {
        id: frame
        width: 1000
        height: 760
        SpaceRail { id: rail; width: TextSize.round(68 * Math.min(Env.textScale, 1.3)); height: 760 }
        SidebarView { id: side; width: TextSize.round(244 * Env.textScale); height: 760 }
        Rectangle { width: 1000 - rail.width - side.width; height: 760; color: Env.theme.window }
    }
    Item {
        anchors.fill: parent
        ModalPresenter { id: presenter; source: "qrc:/Vusk/Sidebar/NewChannelSheet.qml" }
        ModalHost {}
    }

    function shot(name) {
        waitForRendering(frame)
        wait(100)
        const done = { value: false }
        testCase.Window.window.contentItem.grabToImage(r => {
            r.saveToFile(driver.shotsDir() + "/" + name + ".png")
            done.value = true
        })
        tryVerify(() => done.value)
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        for (const scale of [1.0, 1.5]) {
            driver.setScale(scale)
            driver.seed(false)
            for (const space of ["inbox", "chat", "projects", "docs", "calendar", "people"]) {
                driver.openSpace(space)
                shot(space + "-" + scale)
            }
            driver.openSpace("chat")
            driver.selectChannel("c1")
            driver.setLive(3)
            shot("offline-" + scale)
            driver.seed(true)
            shot("guest-" + scale)
            driver.seed(false)
            presenter.presented = true
            tryVerify(() => findChild(testCase, "newChannelSheet") !== null)
            shot("sheet-public-" + scale)
            findChild(testCase, "privateCard").pick()
            shot("sheet-private-" + scale)
            presenter.presented = false
        }
    }
}
