import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Inbox

// Screenshots of the inbox for a person to compare with the design, when VUSK_INBOX_SHOTS names a
// folder: light and dark are the app's own; each state at 1.0 and 1.5.
TestCase {
    id: test
    name: "InboxShots"
    visible: true
    when: windowShown
    width: 1200
    height: 760

    Component { id: screen; InboxView { width: test.width; height: test.height } }
    Component { id: sheetComponent; SnoozeModal {} }

    function shoot(name) {
        wait(150)
        verify(driver.saveWindow(test.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        for (const scale of [1.0, 1.5]) {
            driver.setScale(scale)
            driver.setBox(1)
            driver.setupCard(false)
            driver.clear()
            let view = createTemporaryObject(screen, test)
            shoot("empty-inbox-" + scale)
            driver.setupCard(true)
            shoot("card-" + scale)
            driver.setupCard(false)
            driver.seed(12)
            shoot("list-" + scale)
            for (const id of ["t1", "k1", "e1", "r1", "c1", "d1"]) {
                driver.open(id)
                shoot("detail-" + id + "-" + scale)
            }
            driver.setBox(2)
            driver.clear()
            shoot("empty-snoozed-" + scale)
            view.destroy()
            const sheet = createTemporaryObject(sheetComponent, test, { item: { id: "t1", title: "Card layout" } })
            shoot("snooze-list-" + scale)
            sheet.destroy()
        }
        driver.setScale(1.0)
    }
}
