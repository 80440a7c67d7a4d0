import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The calendar screen over Ada's calendar on the local server: the header, the month grid's
// clicks and overflow, and the event card of each kind with its menu, answers and join button.
TestCase {
    id: test
    name: "Calendar"
    visible: true
    when: windowShown
    width: 1400
    height: 900

    Component { id: screen; CalendarView { width: test.width; height: test.height } }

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
    function all(root, name, out) {
        out = out || []
        if (!root) return out
        if (root.objectName === name) out.push(root)
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) all(kids[i], name, out)
        return out
    }
    function shown(item) {
        for (let i = item; i; i = i.parent) if (!i.visible) return false
        return item !== null
    }
    // The month item of the title, the first of a repeating one; a task's leads with its key.
    function bar(view, title) {
        return all(view, "monthItem").find((b) => b.label === title
                                                || b.label.endsWith(" " + title)) || null
    }
    // The open card, in the window's overlay.
    function openCard(view) {
        const p = all(view, "cardPopover").find((x) => x.presented)
        return p ? p.cardItem : null
    }
    function cardOf(view, title) {
        const b = bar(view, title)
        verify(b !== null, "a month item " + title)
        if (openCard(view)) AppModel.calendar.closeCard()
        wait(350)  // a popover refuses to open right after one closed
        mouseClick(b)
        tryVerify(() => openCard(view) !== null && shown(openCard(view)), 3000, title)
        return openCard(view)
    }
    function cellOf(view, day) {
        const days = AppModel.calendar.calendarDays
        for (let i = 0; i < days.length; ++i)
            if (days[i].getTime() === day.getTime()) return named(view, "cell" + i)
        return null
    }

    function init() {
        verify(driver.enter())
        driver.takeMutations()
    }

    function test_header() {
        const view = createTemporaryObject(screen, test)
        const header = named(view, "calendarHeader")
        compare(named(header, "title").text, AppModel.calendar.title)
        verify(!named(header, "weekBadge").visible, "no badge in month mode")
        compare(named(header, "previous").help, "Previous month")
        verify(named(view, "monthGrid") !== null)

        mouseClick(all(named(header, "modes"), "segment")[1])
        compare(AppModel.calendar.mode, 1)
        verify(named(header, "weekBadge").visible)
        compare(named(header, "weekText").text, "W" + AppModel.calendar.weekNumber)
        compare(named(header, "next").help, "Next week")
        compare(named(view, "monthGridLoader").active, false, "week mode shows the header alone")
        const anchored = AppModel.calendar.calendarDay
        mouseClick(named(header, "previous"))
        compare(AppModel.calendar.calendarDay.getTime(), anchored.getTime() - 7 * 86400000)
        mouseClick(named(header, "today"))
        compare(AppModel.calendar.calendarDay.getTime(), anchored.getTime())
        compare(AppModel.calendar.mode, 1, "Today keeps the mode")

        // The segment follows a mode set elsewhere.
        AppModel.calendar.setMode(0)
        compare(named(header, "modes").selection, 0)
        compare(named(header, "previous").help, "Previous day")

        verify(named(header, "newEvent").visible)
        mouseClick(named(header, "newEvent"))
        verify(driver.request().start !== undefined, "the event sheet is asked for")
    }

    // An item over two days has a bar in each cell but one card: at the clicked bar, or at the
    // first bar when it is opened from elsewhere.
    function test_oneCardPerItem() {
        const view = createTemporaryObject(screen, test)
        const bars = all(view, "monthItem").filter((b) => b.label === "Offsite")
        compare(bars.length, 2)
        const presented = () => all(view, "cardPopover").filter((p) => p.presented)
        mouseClick(bars[1])
        tryVerify(() => presented().length === 1)
        compare(presented()[0].anchorItem, bars[1])
        wait(100)
        compare(presented().length, 1)
        AppModel.calendar.closeCard()
        tryVerify(() => presented().length === 0)
        wait(350)
        AppModel.calendar.toggleCard(bars[0].itemId)
        tryVerify(() => presented().length === 1)
        compare(presented()[0].anchorItem, bars[0], "opened from elsewhere: at the first bar")
        AppModel.calendar.closeCard()
    }

    function test_monthClicks() {
        const view = createTemporaryObject(screen, test)
        const today = AppModel.calendar.calendarDay
        const cell = cellOf(view, today)
        verify(cell !== null)
        verify(named(cell, "dayLabel").color === CalendarInk.mine, "today's circle")
        AppModel.calendar.toggleCard("somewhere")
        mouseClick(cell, cell.width / 2, cell.height - 4)
        compare(AppModel.calendar.openEventId, undefined, "a click on free space closes the card")
        // A double click arrives after a single click; the sheet opens at 09:00 that day.
        const later = new Date(today.getTime() + 26 * 86400000)
        const other = cellOf(view, later) || cellOf(view, today)
        mouseDoubleClickSequence(other, other.width / 2, other.height - 4)
        tryVerify(() => driver.request().start !== undefined)
        compare(driver.request().start, driver.nineOn(other.day))
        compare(driver.request().editing, false)
    }

    function test_overflowOpensTheDay() {
        const view = createTemporaryObject(screen, test)
        const crowded = new Date(AppModel.calendar.calendarDay.getTime() + 5 * 86400000)
        const cell = cellOf(view, crowded)
        verify(cell !== null)
        const more = named(cell, "more")
        tryVerify(() => more.visible)
        const hidden = cell.hidden
        verify(hidden >= 2, "six events and more in one day")
        compare(more.text, hidden + " more")
        compare(all(cell, "monthItem").length + hidden, cell.bars.count + hidden)
        mouseClick(more)
        compare(AppModel.calendar.mode, 0)
        compare(AppModel.calendar.calendarDay.getTime(), crowded.getTime())
    }

    function test_eventCard() {
        const view = createTemporaryObject(screen, test)
        const card = cardOf(view, "Planning")
        compare(named(card, "cardTitle").text, "Planning")
        verify(named(card, "source").text.endsWith(" · from Grace Hopper"), named(card, "source").text)
        verify(named(card, "when").text.indexOf(" · 2:00 to 3:00\u202FPM") > 0, named(card, "when").text)
        verify(shown(named(card, "join")))
        compare(named(card, "joinText").text, "Join Vusk call")
        compare(named(card, "joinPlate").color, Env.theme.accent)
        verify(shown(named(card, "details")))
        compare(named(card, "guestCount").text, "3 guests")
        compare(named(card, "summary").text, "1 yes, 1 no, 1 waiting")
        compare(all(card, "guestAvatar").length, 3)
        verify(shown(named(card, "channelRow")))
        verify(shown(named(card, "projectLink")))
        verify(named(card, "notes").text.indexOf("gear train drawings") > 0)
        verify(!shown(named(card, "taskRow")) && !shown(named(card, "projectRow")))
        verify(shown(named(card, "answerRow")))
        compare(named(card, "answers").selection, "", "no answer marked yet")
        verify(shown(named(card, "menuButton")), "a workspace event is Ada's to edit")

        // An answer keeps the card open and marks the segment once the cache has it.
        mouseClick(all(named(card, "answers"), "segment")[1])
        tryCompare(named(card, "answers"), "selection", "maybe")
        verify(openCard(view) === card)
        verify(driver.sent(['"type":"respond_to_event"', '"response":"maybe"']))
        // A refused answer: the banner, and the segment back.
        verify(driver.settle())
        driver.refuseNext()
        mouseClick(all(named(card, "answers"), "segment")[2])
        tryVerify(() => AppModel.errorMessage !== undefined)
        tryCompare(named(card, "answers"), "selection", "maybe")
    }

    function test_joinStates() {
        const view = createTemporaryObject(screen, test)
        const p = driver.planning()
        const card = cardOf(view, "Planning")
        const cases = [
            { people: 0, count: "" },
            { people: 1, count: "Grace Hopper is in" },
            { people: 2, count: "2 in call" },
        ]
        for (const c of cases) {
            driver.runCall(p.eventId, p.startsAt, c.people)
            tryCompare(named(card, "joinCount"), "text", c.count)
            compare(String(named(card, "joinPlate").color), "#30a46c", c.people + " in")
            compare(named(card, "joinText").text, "Join Vusk call")
        }
        mouseClick(named(card, "joinPlate"))
        tryVerify(() => openCard(view) === null)
        compare(driver.prejoinAsked(), p.eventId)
    }

    function test_menu() {
        const view = createTemporaryObject(screen, test)
        let card = cardOf(view, "Planning")
        const menu = card.menu
        // The pointer rests on the button first, as a person's does: a press in the same moment
        // as the move reaches the window before its hover has.
        const area = named(card, "menuArea")
        mouseMove(area)
        wait(20)
        mouseClick(area)
        tryVerify(() => menu.opened)
        verify(openCard(view) === card, "the card stays open under its menu")
        compare(menu.itemAt(0).text, "Edit\u2026")
        compare(menu.itemAt(2).text, "Delete event")
        mouseClick(menu.itemAt(0))
        tryVerify(() => openCard(view) === null)
        verify(driver.request().editing, "the editor opens on the event")
        compare(AppModel.calendar.openEventId, undefined)

        // A repeating event is deleted every time, at once.
        card = cardOf(view, "Standup")
        compare(card.menu.itemAt(2).text, "Delete every time")
        verify(!shown(named(card, "answerRow")), "Ada owns it and is no guest")
        card.menu.itemAt(2).triggered()
        tryVerify(() => openCard(view) === null)
        verify(driver.sent(['"type":"delete_event"']))
        tryVerify(() => bar(view, "Standup") === null)
    }

    function test_otherKinds() {
        const view = createTemporaryObject(screen, test)
        let card = cardOf(view, "Write the operating notes")
        compare(named(card, "identifier").text, "DE-4")
        verify(shown(named(card, "taskRow")))
        verify(!shown(named(card, "join")) && !shown(named(card, "menuButton")))
        verify(named(card, "source").text.endsWith(" · due date"))
        mouseClick(named(card, "openTask"))
        tryVerify(() => openCard(view) === null)
        compare(AppModel.selection.kind, 8 /* issue */)
        verify(driver.enter())

        card = cardOf(view, "Grace out")
        compare(named(card, "source").text, "Grace Hopper is out of office")
        verify(!shown(named(card, "menuButton")) && !shown(named(card, "join")))

        // A teammate's time: busy, and nothing more.
        AppModel.calendar.toggleShown(driver.alan())
        tryVerify(() => bar(view, "Busy") !== null)
        card = cardOf(view, "Busy")
        compare(named(card, "cardTitle").text, "Alan Turing is busy")
        verify(!shown(named(card, "source")) && !shown(named(card, "menuButton")))
        verify(!shown(named(card, "join")) && !shown(named(card, "answerRow")))
    }
}
