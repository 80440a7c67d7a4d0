import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The inbox screen over Ada's inbox on the local server: panes, list, keys, details, the snooze
// sheet and the getting-started card.
TestCase {
    id: test
    name: "Inbox"
    visible: true
    when: windowShown
    width: 1200
    height: 800

    Component { id: screen; InboxView { width: 1200; height: 800 } }
    Component { id: sheetComponent; SnoozeModal {} }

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
    function shown(item) {
        for (let i = item; i; i = i.parent) if (!i.visible) return false
        return item !== null
    }

    // Kinds by their case numbers.
    readonly property int task: 1
    readonly property int thread: 2
    readonly property int event: 4
    readonly property int call: 5
    readonly property int request: 7

    function init() {
        verify(driver.enter(false))
        verify(driver.setupCard(false))
        driver.takeMutations()
    }
    function open(id) {
        AppModel.inbox.select(id)
        verify(driver.opened(id), id)
    }

    function test_panes() {
        const view = createTemporaryObject(screen, test)
        verify(driver.enter(true))
        verify(driver.setupCard(false))
        verify(!named(view, "listPane").visible, "an empty inbox shows the list alone")
        compare(named(view, "emptyTitle").text, "You're all caught up")
        verify(driver.setupCard(true))
        verify(named(view, "listPane").visible, "the card keeps the preview")
        tryVerify(() => named(view, "getStarted") && named(view, "getStarted").visible)
        compare(named(view, "progress").text, "3 of 5 done")
        compare(named(view, "cardTitle").text, "Get started with Analytical Engines")
        AppModel.inbox.setBox(2)
        verify(!named(view, "listPane").visible, "not on the Snoozed list")
        compare(named(view, "emptyTitle").text, "Nothing snoozed")
        verify(named(view, "emptyMessage").text.indexOf("Ctrl+Shift+S") >= 0)
        verify(driver.enter(false))
        verify(named(view, "listPane").visible)
        compare(named(view, "count").text, String(driver.listedCount()))
        compare(named(view, "title").text, "Inbox")
        verify(named(view, "nothingOpen").visible)
    }

    function test_keysAndClicks() {
        const view = createTemporaryObject(screen, test)
        const rows = named(view, "rows")
        tryVerify(() => rows.activeFocus || rows.focus)
        rows.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(driver.selected(), driver.rowId(0))
        keyClick(Qt.Key_Down)
        compare(driver.selected(), driver.rowId(1))
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(driver.selected(), driver.rowId(0), "no wrap-around")
        const third = rows.itemAtIndex(2)
        mouseClick(third)
        compare(driver.selected(), driver.rowId(2))
    }

    function test_scrollingFollowsTheSelection() {
        const view = createTemporaryObject(screen, test)
        verify(driver.addRows(200))
        const rows = named(view, "rows")
        compare(rows.contentY, rows.originY)
        open(driver.rowId(150))
        tryVerify(() => rows.contentY > 1000)
    }

    function test_detailPerKind() {
        const view = createTemporaryObject(screen, test)
        const cases = [
            { kind: thread, composer: true, answers: false, request: false },
            { kind: event, composer: false, answers: true, request: false },
            { kind: request, composer: false, answers: false, request: true },
            { kind: call, composer: false, answers: false, request: false },
        ]
        let last = ""
        for (const c of cases) {
            last = driver.firstOf(c.kind)
            verify(last.length > 0, "a seeded row of kind " + c.kind)
            open(last)
            tryVerify(() => named(view, "composerSlot") !== null, 5000, last)
            compare(shown(named(view, "composerSlot")), c.composer, c.kind + " composer")
            compare(shown(named(view, "eventProperties")), c.answers, c.kind + " answers")
            compare(shown(named(view, "requestActions")), c.request, c.kind + " request")
        }
        compare(named(view, "snoozeButton").text, "Snooze")
        compare(named(view, "doneButton").text, "Mark done")
        mouseClick(named(view, "snoozeButton"))
        compare(driver.snoozing(), last)
        AppModel.inbox.closeSnooze()
        compare(driver.snoozing(), "")
    }

    function test_snoozeSheet() {
        const sheet = createTemporaryObject(sheetComponent, test, { item: { id: "t1", title: "Card layout" } })
        const list = named(sheet, "choices")
        const field = named(sheet, "field")
        field.forceActiveFocus()
        tryVerify(() => named(sheet, "choice_hour") !== null)
        verify(named(sheet, "choice_pick") !== null)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        keyClick("i"); keyClick("n"); keyClick(Qt.Key_Space); keyClick("2"); keyClick("h")
        tryVerify(() => named(sheet, "choice_typed") !== null)
        verify(named(sheet, "choice_hour") === null)
        field.text = "zz"
        tryVerify(() => shown(named(sheet, "hint")))
        field.text = ""
        tryVerify(() => named(sheet, "choice_pick") !== null)
        mouseClick(named(sheet, "choice_pick"))
        verify(shown(named(sheet, "picker")))
        verify(!shown(list))
        verify(named(sheet, "snoozeUntil").text.indexOf("Snooze until ") === 0)
    }
}
