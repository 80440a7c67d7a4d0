import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Calendar

// Screenshots of the calendar for a person to compare with the design, when VUSK_CALENDAR_SHOTS
// names a folder: the month, the header of each mode and each kind of card, light and dark, at
// 1.0 and 1.5.
TestCase {
    id: test
    name: "CalendarShots"
    visible: true
    when: windowShown
    width: 1400
    height: 900
    Env.theme: SessionCore.theme

    Rectangle { anchors.fill: parent; color: Env.theme.window }

    Component { id: screen; CalendarView { width: test.width; height: test.height } }
    // The calendar space as the window shows it: its sidebar beside the screen.
    Component {
        id: space
        Item {
            width: test.width
            height: test.height
            Rectangle {
                id: side
                width: Kit.r(240)
                height: parent.height
                color: Env.theme.sidebar
                CalendarSidebar {
                    x: Kit.r(10)
                    y: Kit.r(10)
                    width: parent.width - Kit.r(20)
                    height: parent.height - Kit.r(20)
                }
            }
            CalendarView { x: side.width; width: parent.width - side.width; height: parent.height }
        }
    }

    function all(root, name, out) {
        out = out || []
        if (!root) return out
        if (root.objectName === name) out.push(root)
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) all(kids[i], name, out)
        return out
    }
    function shoot(name) {
        wait(200)
        verify(driver.saveWindow(test.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function card(view, title) {
        CalendarState.closeCard()
        wait(350)
        const b = all(view, "monthItem").find((x) => (x.label === title || x.label.endsWith(" " + title)))
        verify(b !== undefined, title)
        mouseClick(b)
        tryVerify(() => all(view, "cardPopover").some((p) => p.presented && p.cardItem))
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        for (const dark of [false, true]) {
            driver.setDark(dark)
            for (const scale of [1.0, 1.5]) {
                const tag = (dark ? "dark-" : "light-") + scale
                driver.setScale(scale)
                verify(driver.enter())
                const view = createTemporaryObject(screen, test)
                shoot("month-" + tag)
                CalendarState.toggleShown(driver.alan())
                verify(driver.settle())
                for (const title of ["Planning", "Write the operating notes", "Grace out", "Busy",
                                     "Offsite", "Standup"]) {
                    if (!all(view, "monthItem").some((x) => (x.label === title || x.label.endsWith(" " + title)))) continue
                    card(view, title)
                    shoot("card-" + title.replace(/ /g, "-").toLowerCase() + "-" + tag)
                }
                // The open card's menu, over the last card.
                const open = all(view, "cardPopover").find((p) => p.presented).cardItem
                const area = all(open, "menuArea")[0]
                mouseMove(area)
                wait(20)
                mouseClick(area)
                tryVerify(() => open.menu.opened)
                mouseMove(open.menu.itemAt(0))
                shoot("card-menu-" + tag)
                open.menu.close()
                CalendarState.closeCard()
                CalendarState.setMode(1)
                shoot("header-week-" + tag)
                CalendarState.setMode(0)
                shoot("header-day-" + tag)
                view.destroy()
            }
        }
        driver.setDark(false)
        driver.setScale(1.0)
    }

    // The week and day grids with the sidebar: the seeded week, a teammate laid over it, a pick
    // being dragged out, a block being dragged, and the small month in each mode.
    function test_weekShots() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        for (const dark of [false, true]) {
            driver.setDark(dark)
            for (const scale of [1.0, 1.5]) {
                const tag = (dark ? "dark-" : "light-") + scale
                driver.setScale(scale)
                verify(driver.enter())
                CalendarState.setMode(1)
                verify(driver.settle())
                const view = createTemporaryObject(space, test)
                shoot("week-" + tag)
                CalendarState.toggleShown(driver.alan())
                verify(driver.settle())
                shoot("week-overlay-" + tag)
                const column = all(view, "dayColumn")[2]
                const scroller = all(view, "timeScroller")[0]
                const top = scroller.contentY + Kit.r(40)
                mousePress(column, column.width / 2, top + Kit.r(20))
                mouseMove(column, column.width / 2, top + Kit.r(60))
                mouseMove(column, column.width / 2, top + Kit.r(110))
                shoot("week-pick-" + tag)
                mouseRelease(column, column.width / 2, top + Kit.r(110))
                // A block as it is drawn held 45 minutes lower and a day on (the pointer tests
                // drive the drag itself).
                const grid = all(view, "weekGrid")[0]
                let held = null
                for (const c of all(view, "dayColumn")) {
                    for (let r = 0; c.index < 5 && !held && r < c.painted.blocks.count; ++r)
                        if (c.painted.block(r).title === "Standup" && c.painted.carry(r)) held = c.painted
                }
                if (held) {
                    held.drag = Qt.point(grid.cells.columnWidth, 3 * grid.cells.hour / 4)
                    shoot("week-drag-" + tag)
                    held.putDown()
                }
                // The end of the day, with the present when today is shown and it is late.
                scroller.contentY = scroller.contentHeight - scroller.height
                shoot("week-evening-" + tag)
                scroller.contentY = 8 * grid.cells.hour
                CalendarState.setMode(0)
                verify(driver.settle())
                shoot("day-" + tag)
                CalendarState.setMode(2)
                verify(driver.settle())
                shoot("sidebar-month-" + tag)
                view.destroy()
            }
        }
        driver.setDark(false)
        driver.setScale(1.0)
    }
}
