import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The event sheet in its modal host against the local server: opened from the header, from a
// pick and with a person as guest; Save and Ctrl+Return while the form is not ready; the
// pickers; the guests; an edit of someone else's event; and a save still running when its sheet
// was cancelled and another sheet opened. With VUSK_CALENDAR_SHOTS naming a folder it also takes
// the sheet's pictures: new, edit, all day, repeating, busy guests, a guest away and each picker,
// light and dark, at 1.0 and 1.5.
Item {
    id: root
    width: 1400
    height: 900
    Env.theme: SessionCore.theme

    Rectangle { anchors.fill: parent; color: Env.theme.window }

    ModalHost { id: host; z: 2000 }
    QtObject { id: mainSlot; property var modal }
    ModalPresenter {
        id: presenter
        source: item !== undefined && item.case !== "event" ? "qrc:/Vusk/Kit/ConfirmModal.qml"
                                                            : "qrc:/Vusk/Calendar/EventSheet.qml"
        item: driver.requestItem
        // The host's closing clears the request, as the window's presenter does; later, so that a
        // request set meanwhile stays.
        function closed() { if (item === undefined && driver.requestItem !== undefined) driver.clearRequest() }
        onItemChanged: if (item === undefined) Qt.callLater(closed)
    }

    TestCase {
        id: test
        name: "EventSheet"
        when: windowShown
        function initTestCase() { ModalSlots.main = mainSlot }
        function cleanupTestCase() { ModalSlots.main = null }
        function init() {
            verify(driver.enter())
            driver.takeMutations()
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)
        }

        function sheet() {
            tryVerify(() => findChild(root, "eventSheet") !== null, 5000, "a sheet")
            const s = findChild(root, "eventSheet")
            waitForRendering(s)
            return s
        }
        function made(name) {
            tryVerify(() => findChild(root, name) !== null, 5000, name)
            return findChild(root, name)
        }
        function type(text) { for (const ch of text) keyClick(ch) }
        // Opens the chip's list (a popover refuses to open right after one closed) and clicks
        // the option.
        function option(chip, id) {
            const c = made(chip)
            if (!c.open) {
                wait(350)
                mouseClick(c)
            }
            tryVerify(() => c.popover.cardItem !== null, 5000, chip)
            tryVerify(() => findChild(c.popover.cardItem, "option." + id) !== null, 5000, id)
            return findChild(c.popover.cardItem, "option." + id)
        }
        function pick(chip, id) { mouseClick(option(chip, id)) }
        function hour(h) { return driver.wallTime(new Date(), h * 60) }
        function tomorrow() { const d = new Date(); d.setDate(d.getDate() + 1); return d }


        function shoot(name) {
            wait(250)
            verify(driver.saveWindow(root.Window.window, driver.shotsDir() + "/sheet-" + name + ".png"))
        }
        function closeSheet() {
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)
            wait(200)
        }
        function nextMonday() {
            const d = new Date()
            d.setDate(d.getDate() + ((8 - d.getDay()) % 7 || 7))
            return d
        }

        function test_shots() {
            if (driver.shotsDir().length === 0) skip("no folder for the shots")
            for (const dark of [false, true]) {
                driver.setDark(dark)
                for (const scale of [1.0, 1.5]) {
                    const tag = (dark ? "dark-" : "light-") + scale
                    driver.setScale(scale)
                    verify(driver.enter())
                    CalendarState.newEventHere()
                    sheet()
                    shoot("new-" + tag)
                    closeSheet()

                    verify(driver.editTitled("Design review"))
                    sheet()
                    shoot("edit-" + tag)
                    closeSheet()

                    const d = tomorrow()
                    driver.openSheet(driver.dayStart(d), driver.dayStart(new Date(d.getFullYear(), d.getMonth(), d.getDate() + 3)), true, [])
                    sheet()
                    shoot("allday-" + tag)
                    closeSheet()

                    // Busy guests: Grace at her own review, Alan free.
                    const review = driver.titled("Design review")
                    driver.openSheet(review.startsAt, review.endsAt, false, [driver.grace(), driver.alan()])
                    let s = sheet()
                    s.draft.pickRepeat("weekly")
                    s.draft.pickUntil("2026-12-31")
                    shoot("repeating-busy-" + tag)
                    closeSheet()

                    // Grace away next Monday: the Out tag.
                    const monday = nextMonday()
                    driver.openSheet(driver.wallTime(monday, 600), driver.wallTime(monday, 660), false, [driver.grace()])
                    s = sheet()
                    tryVerify(() => findChild(root, "outTag") !== null && findChild(root, "outTag").visible)
                    shoot("out-" + tag)
                    if (tag === "light-1" || tag === "dark-1.5") {
                        s.draft.pickRepeat("monthly")
                        for (const chip of ["dateChip", "repeatChip", "untilChip", "addGuests",
                                            "calendarChip", "showAsChip", "channelChip", "projectChip"]) {
                            const c = made(chip)
                            wait(350)
                            mouseClick(c)
                            tryVerify(() => c.popover.cardItem !== null, 5000, chip)
                            waitForRendering(c.popover.cardItem)
                            shoot("picker-" + chip + "-" + tag)
                            keyClick(Qt.Key_Escape)
                            tryVerify(() => !c.open, 5000, chip)
                        }
                    }
                    closeSheet()
                }
            }
            driver.setDark(false)
            driver.setScale(1.0)
        }

        function test_aNewEventFromTheHeader() {
            CalendarState.newEventHere()
            const s = sheet()
            compare(s.title, "New event")
            const save = made("primaryButton")
            verify(!save.enabled)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            type("   ")
            verify(!save.enabled)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            wait(200)
            compare(driver.takeMutations().length, 0)
            type("Sync")
            verify(save.enabled)
            const day = s.draft.value.day
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(driver.sent(["create_event", "\"Sync\""]))  // the core trims
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)
            compare(Qt.formatDate(driver.calendarDay(), "yyyy-MM-dd"), day)
        }

        function test_aPickAndAPersonsContext() {
            const d = tomorrow()
            driver.openSheet(driver.dayStart(d), driver.dayStart(new Date(d.getFullYear(), d.getMonth(), d.getDate() + 3)), true, [])
            let s = sheet()
            verify(made("lastDayChip").visible)
            verify(!made("startChip").visible)
            compare(made("lengthText").text, "3 days")
            compare(s.draft.showAsLabel, "Free")
            verify(!made("freeBusyLine").visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)

            // As a person's page asks: half an hour with that one guest.
            driver.openSheet(hour(15), hour(15) + 1800, false, [driver.grace()])
            s = sheet()
            verify(made("guest." + driver.grace()).visible)
            verify(made("freeBusyLine").visible)
            compare(made("lineText").text.length > 0, true)
            compare(made("lengthText").text, "30 min")
            verify(made("organiserChip").visible)
            keyClick(Qt.Key_Escape)
        }

        function test_thePickers() {
            driver.openSheet(hour(10), hour(11), false, [])
            const s = sheet()
            // The time chips open the picker on the sheet's times; its Done sets them.
            const start = made("startChip")
            wait(350)
            mouseClick(start)
            tryVerify(() => start.popover.cardItem !== null, 5000)
            const p = start.popover.cardItem
            compare(p.day, s.draft.value.day)
            compare([p.start, p.end], [600, 660])
            p.logic.set(720)
            p.logic.done()
            tryVerify(() => s.draft.value.start === 720)
            compare(s.draft.value.end, 780)
            tryVerify(() => !start.open)

            verify(!made("untilChip").visible)
            pick("repeatChip", "weekly")
            tryVerify(() => s.draft.repeatRule === "weekly")
            verify(s.draft.repeatLabel.startsWith("Weekly on "))
            verify(made("untilChip").visible)
            compare(s.draft.untilLabel, "Forever")

            pick("calendarChip", "workspace")
            tryVerify(() => s.draft.calendar === "workspace")
            pick("showAsChip", "out")
            tryVerify(() => s.draft.outOfOffice)
            compare(s.draft.calendar, "mine")
            compare(s.draft.showAsLabel, "Out of office")

            const general = option("channelChip", driver.general())
            verify(findChild(made("channelChip").popover.cardItem, "search").visible)  // seven channels
            mouseClick(general)
            tryVerify(() => s.draft.channelSet)
            compare(s.draft.channelName, "general")
            pick("projectChip", "none")
            verify(s.draft.projectChip === undefined)

            // Guests: the list stays open while picking; a chip's click removes its guest.
            const add = made("addGuests")
            const before = add.mapToItem(null, 0, 0).y
            pick("addGuests", driver.alan())
            pick("addGuests", driver.grace())
            compare(s.draft.guests, [driver.alan(), driver.grace()])
            // The busy line pushed the button down; its open list hangs under it still.
            tryVerify(() => made("freeBusyLine").visible)
            tryVerify(() => add.mapToItem(null, 0, 0).y > before)
            const popup = add.popover.popup
            function hangsUnder() {
                const under = add.mapToItem(popup.parent, 0, add.height)
                const x = Math.min(Math.max(under.x, 0), popup.parent.width - popup.width)
                return popup.y === under.y + Kit.r(6) && popup.x === x
            }
            tryVerify(hangsUnder, 1000, "the list under its button")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !made("addGuests").open)
            verify(findChild(root, "eventSheet") !== null)
            mouseClick(made("guest." + driver.alan()))
            compare(s.draft.guests, [driver.grace()])
            mouseClick(made("organiserChip"))
            compare(s.draft.guests, [driver.grace()])
            keyClick(Qt.Key_Escape)
        }

        function test_someoneElsesEvent() {
            verify(driver.editTitled("Design review"))
            const s = sheet()
            compare(s.title, "Edit event")
            verify(made("workspaceChip").visible)
            verify(!made("calendarChip").visible)
            verify(made("deleteEvent").visible)
            compare(findChild(root, "titleField").text, "Design review")
            compare(s.draft.guests.length, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)
            CalendarState.newEventHere()
            verify(!made("deleteEvent").visible)
            keyClick(Qt.Key_Escape)
        }

        function test_aLateSaveClosesNoOtherSheet() {
            driver.setCalendarDay(tomorrow())
            driver.openSheet(hour(9), hour(10), false, [])
            const first = sheet()
            type("Held")
            driver.holdNext()
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryVerify(() => first.draft.saving)
            verify(!made("primaryButton").enabled)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(root, "eventSheet") === null, 5000)
            driver.openTaskSheet()
            const task = driver.requestId()
            tryVerify(() => host.showing && findChild(root, "eventSheet") === null, 5000)
            driver.releaseHeld()
            tryVerify(() => Qt.formatDate(driver.calendarDay(), "yyyy-MM-dd")
                      === Qt.formatDate(new Date(), "yyyy-MM-dd"), 5000)
            wait(200)
            compare(driver.requestId(), task)
            verify(host.showing)
            keyClick(Qt.Key_Escape)
            tryVerify(() => driver.requestId() === "", 5000)
        }
    }
}
