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
    Env.theme: SessionCore.theme

    Rectangle { anchors.fill: parent; color: Env.theme.window }

    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }
    // The main window's modals, over the screen.
    ModalHost { id: host; z: 2000; anchors.fill: parent }

    function named(root, name) {
        if (!root) return null
        if (root.objectName === name) return root
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = named(kids[i], name)
            if (found) return found
        }
        if (root.contentItem && root.contentItem !== root) {
            const inContent = named(root.contentItem, name)
            if (inContent) return inContent
        }
        return null
    }

    Component { id: screen; InboxView { width: test.width; height: test.height } }

    function shoot(name) {
        wait(150)
        verify(driver.saveWindow(test.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        const kinds = { task: 1, thread: 2, doc: 3, event: 4, call: 5, update: 6, request: 7 }
        for (const dark of [false, true]) {
            driver.setDark(dark)
            for (const scale of [1.0, 1.5]) {
                const tag = (dark ? "dark-" : "light-") + scale
                driver.setScale(scale)
                verify(driver.enter(true))
                verify(driver.setupCard(false))
                let view = createTemporaryObject(screen, test)
                shoot("empty-inbox-" + tag)
                verify(driver.setupCard(true))
                shoot("card-" + tag)
                verify(driver.enter(false))
                verify(driver.setupCard(false))
                shoot("list-" + tag)
                // The row menu of the first row in each list.
                const rows = named(view, "rows")
                for (const box of [1, 2, 3]) {
                    InboxState.setBox(box)
                    tryVerify(() => rows.count > 0 && rows.count === driver.listedCount()
                              && rows.itemAtIndex(0) !== null, 5000)
                    wait(150)
                    const row = rows.itemAtIndex(0)
                    mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton)
                    let menu = null
                    for (let i = 0; i < row.data.length; ++i)
                        if (row.data[i].objectName === "rowActions") menu = row.data[i]
                    tryVerify(() => menu.opened)
                    shoot("row-menu-" + box + "-" + tag)
                    menu.close()
                    tryVerify(() => !menu.visible)
                }
                InboxState.setBox(1)
                tryVerify(() => rows.count > 0, 5000)
                for (const name in kinds) {
                    const id = driver.firstOf(kinds[name])
                    if (id.length === 0) continue
                    InboxState.select(id)
                    verify(driver.opened(id))
                    if (name === "task")
                        tryVerify(() => named(view, "taskActivity") !== null
                                  && named(view, "taskActivity").feed.following !== undefined, 5000)
                    shoot("detail-" + name + "-" + tag)
                }
                InboxState.openSnooze(driver.firstOf(kinds.thread))
                tryVerify(() => named(host, "field") !== null)
                shoot("snooze-list-" + tag)
                const field = named(host, "field")
                field.text = "in 2h"
                shoot("snooze-typed-" + tag)
                field.text = "zz"
                shoot("snooze-hint-" + tag)
                field.text = ""
                tryVerify(() => named(host, "choice_pick") !== null)
                mouseClick(named(host, "choice_pick"))
                shoot("snooze-picker-" + tag)
                InboxState.closeSnooze()
                wait(300)
                InboxState.setBox(2)
                shoot("snoozed-" + tag)
                view.destroy()
            }
        }
        driver.setDark(false)
        driver.setScale(1.0)
    }
}
