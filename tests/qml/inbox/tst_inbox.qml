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
    Component { id: avatarComponent; Avatar { name: "Grace Hopper" } }
    Component { id: headComponent; MessageHead { width: 600; Env.textScale: LayoutScale.value } }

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
        InboxState.select(id)
        verify(driver.opened(id), id)
        // The view of the row open before goes once the new one is on the screen.
        const views = named(test, "openViews")
        if (views) tryVerify(() => views.count <= 1)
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
        InboxState.setBox(2)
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

    // A row's context menu, opened by a secondary click in each list: its five entries and the
    // divider in their order, worded by the list and the row's kind; each entry acts on its row.
    function rowActions(row) {
        for (let i = 0; i < row.data.length; ++i)
            if (row.data[i].objectName === "rowActions") return row.data[i]
        return null
    }
    function openRowMenu(rows, index) {
        tryVerify(() => rows.itemAtIndex(index) !== null, 5000)
        const row = rows.itemAtIndex(index)
        mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton)
        const menu = rowActions(row)
        verify(menu !== null)
        tryVerify(() => menu.opened)
        return menu
    }
    function test_rowMenu() {
        const view = createTemporaryObject(screen, test)
        const rows = named(view, "rows")
        const firstTwo = { 1: ["Mark done", "Snooze\u2026"], 2: ["Mark done", "Unsnooze"],
                           3: ["Move to Inbox", "Snooze\u2026"] }
        for (const box of [1, 2, 3]) {
            InboxState.setBox(box)
            tryVerify(() => driver.listedCount() > 0 && rows.count === driver.listedCount(), 5000)
            const menu = openRowMenu(rows, 0)
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text === undefined ? "|" : menu.itemAt(i).text)
            compare(texts, firstTwo[box].concat(["Mark unread", "|",
                                                 InboxTexts.openHelp(rows.itemAtIndex(0).item.kind),
                                                 "Unfollow"]), "box " + box)
            menu.close()
            tryVerify(() => !menu.visible)
        }

        InboxState.setBox(1)
        tryVerify(() => rows.count === driver.listedCount(), 5000)
        const id = driver.rowId(1)
        let menu = openRowMenu(rows, 1)
        menu.itemAt(1).triggered()
        compare(driver.snoozing(), id, "Snooze\u2026 opens the sheet for its row")
        menu.close()
        InboxState.closeSnooze()
        driver.takeMutations()
        menu = openRowMenu(rows, 1)
        const before = driver.selected()
        menu.itemAt(2).triggered()
        menu.close()
        let sent = ""
        tryVerify(() => { sent += driver.takeMutations().join("\n"); return sent.indexOf(id) >= 0 },
                  5000, "Mark unread goes out for its row")
        compare(driver.selected(), before, "and the selection stays")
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
        // The more menu is made when first asked for, then opens again as it is.
        const slot = named(view, "moreMenuSlot")
        compare(slot.item, null)
        mouseClick(named(view, "moreButton"))
        const menu = slot.item
        verify(menu !== null)
        tryVerify(() => menu.opened)
        compare([menu.itemAt(0).text, menu.itemAt(1).text], ["Mark unread", "Unfollow"])
        menu.close()
        tryVerify(() => !menu.visible)
        mouseClick(named(view, "moreButton"))
        compare(slot.item, menu)
        tryVerify(() => menu.opened)
        menu.close()
        compare(named(view, "snoozeButton").text, "Snooze")
        compare(named(view, "doneButton").text, "Mark done")
        mouseClick(named(view, "snoozeButton"))
        compare(driver.snoozing(), last)
        InboxState.closeSnooze()
        compare(driver.snoozing(), "")
    }

    // A thread's reply box: its prompt, a sent reply marked read and the box emptied, and a
    // draft that goes with its row.
    function test_replyComposer() {
        const view = createTemporaryObject(screen, test)
        const id = driver.firstOf(thread)
        open(id)
        let box = named(view, "replyComposer")
        verify(shown(box))
        verify(box.placeholder.indexOf("Reply to ") === 0, box.placeholder)
        compare(box.placeholder.slice(-1), "\u2026")
        box.editor.load("Looks right to me")
        box.submit()
        tryVerify(() => !box.sending && box.editor.markup === "", 10000)
        let sent = ""
        tryVerify(() => { sent += driver.takeMutations().join("\n"); return sent.indexOf("Looks right to me") >= 0 }, 10000, sent)

        box.editor.load("A draft")
        open(driver.firstOf(event))
        verify(!shown(named(view, "replyComposer")), "no reply box for an event")
        open(id)
        box = named(view, "replyComposer")
        compare(box.editor.markup, "", "another row opened in between: the draft is gone")
    }

    // The fold of older events: its count in the button, and the older lines above the divider
    // once opened; another row starts folded again.
    function test_historyFold() {
        const view = createTemporaryObject(screen, test)
        const id = driver.withEarlier()
        if (id.length === 0) skip("the seed has no row with older events")
        open(id)
        const detail = InboxState.detail
        const button = named(view, "showEarlier")
        verify(shown(button))
        compare(button.contentItem.text, InboxTexts.showEarlier(detail.earlier.length))
        const divider = named(view, "historyDivider")
        tryVerify(() => divider.y > 0)
        const before = divider.y
        mouseClick(button)
        verify(!shown(button))
        tryVerify(() => divider.y > before, 2000, "the older lines stand above the divider")
        open(driver.firstOf(event))
        open(id)
        verify(shown(named(view, "showEarlier")))
    }

    // A long history: the lines of the first screenful are there at once, the rest follow.
    function test_longHistory() {
        const view = createTemporaryObject(screen, test)
        open(driver.firstOf(thread))
        verify(driver.lengthenHistory(60))
        let bodies = []
        const made = () => {
            const notes = new Set()
            const walk = (it) => {
                if (!it) return
                if (it.objectName === "body" && String(it.text).indexOf("Note ") === 0) {
                    if (!notes.has(it.text)) bodies.push(it)
                    notes.add(it.text)
                }
                const kids = it.children || []
                for (let i = 0; i < kids.length; ++i) walk(kids[i])
                if (it.contentItem && it.contentItem !== it) walk(it.contentItem)
            }
            walk(view)
            return notes.size
        }
        const first = made()
        verify(first >= 8 && first < 60, "made at once: " + first)
        // What is made at once fills the pane down to the reply box, once laid out.
        const atOnce = bodies.slice()
        const bottom = () => Math.max(...atOnce.map(b => b.mapToItem(view, 0, b.height).y))
        tryVerify(() => bottom() >= view.height - named(view, "composerSlot").height, 5000,
                  "made down to " + bottom())
        tryVerify(() => made() === 60, 10000, "every line made in the end")
        // Drawn into the frame, the lines stay inside the scrolled pane: the header above it
        // looks the same with the history scrolled under it.
        const header = named(view, "snoozeButton").parent.parent
        compare(header.objectName, "header")
        const top = header.mapToItem(view, 0, 0)
        waitForRendering(view)
        const still = grabImage(view)
        let pane = named(view, "lines")
        while (pane.contentY === undefined) pane = pane.parent
        pane.contentY = 400
        waitForRendering(view)
        const scrolled = grabImage(view)
        let differ = 0
        for (let y = top.y; y < top.y + header.height; y += 2)
            for (let x = top.x; x < top.x + header.width; x += 2)
                if (!Qt.colorEqual(still.pixel(x, y), scrolled.pixel(x, y))) ++differ
        compare(differ, 0, "header pixels drawn over")
    }

    function test_callBack() {
        const view = createTemporaryObject(screen, test)
        driver.clearHuddle()
        open(driver.firstOf(call))
        const item = InboxState.detail.item
        verify(item.channelId !== undefined, "the seeded huddle is in a channel")
        const button = named(view, "callBack")
        verify(shown(button))
        mouseClick(button)
        compare(driver.huddleAsked(), item.channelId)
        verify(!shown(named(view, "composerSlot")))
        compare(named(view, "dividerTitle").text, InboxTexts.dividerTitle(item.newCount))
    }

    // A task, once read: its chips and the crumb's square; picking a status moves the task.
    function test_taskProperties() {
        const view = createTemporaryObject(screen, test)
        const id = driver.firstOf(task)
        open(id)
        tryVerify(() => InboxState.issue !== undefined, 10000)
        verify(shown(named(view, "taskProperties")))
        verify(shown(named(view, "projectChip")))
        verify(shown(named(view, "crumbSquare")))
        verify(!shown(named(view, "eventProperties")))
        const issue = InboxState.issue.issue
        const chip = named(view, "statusChip")
        mouseClick(chip)
        tryVerify(() => chip.popover.cardItem !== null, 5000)
        const picker = chip.popover.cardItem
        compare(picker.table.selected, [issue.state.id])
        const other = picker.table.options.find(o => o.id !== issue.state.id)
        driver.takeMutations()
        picker.pick(other.id)
        let sent = ""
        tryVerify(() => {
            sent += driver.takeMutations().join("\n")
            return sent.indexOf(issue.id) >= 0 && sent.indexOf(other.id) >= 0
        }, 10000)
    }

    // A read task shows its activity section in its inbox form in place of the plain history,
    // and a comment box pinned below that sends to the task and empties itself.
    function test_taskActivity() {
        const view = createTemporaryObject(screen, test)
        const id = driver.firstOf(task)
        open(id)
        tryVerify(() => InboxState.issue !== undefined, 10000)
        const section = named(view, "taskActivity")
        verify(shown(section))
        compare(section.inbox, true)
        compare(section.issueId, InboxState.issue.issue.id)
        tryVerify(() => section.feed.following !== undefined, 5000, "the task's activity is loaded")
        verify(!shown(named(section, "composer")), "the section's own box stays hidden in the inbox")
        verify(!shown(named(view, "historyDivider")))
        verify(!shown(named(view, "showEarlier")))
        verify(named(view, "historyForm") === null && named(view, "messageHead") === null)
        verify(named(view, "replyComposer") === null)

        const box = named(view, "taskComposer")
        verify(shown(box))
        compare(box.placeholder, "Leave a comment\u2026")
        compare(box.pickerAbove, true)
        driver.takeMutations()
        box.editor.load("Shipping this on Friday")
        box.submit()
        tryVerify(() => !box.sending && box.editor.markup === "", 10000, "emptied once sent")
        let sent = ""
        tryVerify(() => {
            sent += driver.takeMutations().join("\n")
            return sent.indexOf("Shipping this on Friday") >= 0 && sent.indexOf(section.issueId) >= 0
        }, 10000, sent)
        tryVerify(() => {
            const rows = named(section, "items")
            for (let i = 0; i < rows.children.length; ++i)
                if (rows.children[i].objectName.indexOf("thread.") === 0
                        && rows.children[i].root && rows.children[i].root.body.indexOf("Shipping this on Friday") >= 0)
                    return true
            return false
        }, 10000, "the new comment is listed as a thread")

        box.editor.load("A draft")
        open(driver.firstOf(thread))
        verify(named(view, "taskActivity") === null, "a thread row has no task activity")
        verify(shown(named(view, "historyDivider")))
        open(id)
        tryVerify(() => named(view, "taskComposer") !== null, 5000)
        compare(named(view, "taskComposer").editor.markup, "", "another row opened in between: the draft is gone")
    }

    // The avatar makes its photo and badge only when it shows them; a badge made later hangs
    // over the bottom-trailing corner as it always did.
    function test_avatarMakesWhatItShows() {
        const avatar = createTemporaryObject(avatarComponent, test, { size: 40 })
        verify(findChild(avatar, "photo") === null)
        verify(findChild(avatar, "badge") === null)
        verify(shown(findChild(avatar, "initials")))
        avatar.presence = 0
        const badge = findChild(avatar, "badge")
        verify(badge !== null)
        const at = badge.mapToItem(avatar, 0, 0)
        compare(at.x, avatar.width - badge.g.diameter + badge.g.offset)
        compare(at.y, avatar.height - badge.g.diameter + badge.g.offset)
        compare(badge.avatar, 40)
        avatar.presence = -1
        tryVerify(() => findChild(avatar, "badge") === null)
        avatar.photo = "p1"
        const photo = findChild(avatar, "photo")
        verify(photo !== null)
        compare(photo.width, avatar.width)
        // Rounded by the provider: the tile clips only to its bounding box.
        compare(String(photo.source), "image://vusk/p1?corner=0.26")
    }

    // A message's head: the author's name beside the avatar, the age a gap after the name, both
    // centred on the author's row, read out together, at both scales; texts longer than the row
    // are cut at its end, the age first.
    function test_messageHead_data() {
        return [{ tag: "1.0", scale: 1.0 }, { tag: "1.5", scale: 1.5 }]
    }
    function test_messageHead(data) {
        driver.setScale(data.scale)
        const r = n => Math.round(n * data.scale)
        const head = createTemporaryObject(headComponent, test, { name: "Grace Hopper", age: "5m ago" })
        waitForRendering(head)
        compare(head.avatarBox, Qt.rect(0, r(8), r(24), r(24)))
        compare(head.rowBox, Qt.rect(r(24) + r(10), r(8), 600 - r(24) - r(10), r(20)))
        compare(head.implicitHeight, r(32))
        compare(head.Accessible.name, "Grace Hopper, 5m ago")
        const name = named(head, "author"), age = named(head, "age")
        const at = t => t.mapToItem(head, 0, 0)
        compare(name.font.pixelSize, r(13))
        compare(name.font.weight, Font.DemiBold)
        compare(age.font.pixelSize, r(12))
        compare(at(name).x, head.rowBox.x)
        compare(at(age).x, at(name).x + name.width + r(8))
        for (const t of [name, age]) {
            verify(!t.truncated)
            verify(Math.abs(at(t).y + t.height / 2 - (head.rowBox.y + head.rowBox.height / 2)) <= 0.5)
        }
        const full = name.implicitWidth
        head.width = head.rowBox.x + full + r(8) + r(10)
        waitForRendering(head)
        verify(!name.truncated && age.truncated)
        compare(at(age).x + age.width, head.width)
        head.width = head.rowBox.x + full / 2
        waitForRendering(head)
        verify(name.truncated && !age.visible)
        compare(at(name).x + name.width, head.width)
        head.age = ""
        compare(head.Accessible.name, "Grace Hopper")
        driver.setScale(1.0)
    }

    // Messages read as small chat messages; everything else as one history line, and only the
    // form an event takes is made.
    function test_eventLineForms() {
        const view = createTemporaryObject(screen, test)
        open(driver.firstOf(thread))
        let detail = InboxState.detail
        verify(InboxState.eventLine(detail.events[0], detail.item).message)
        verify(named(view, "messageHead") !== null)
        verify(named(view, "historyForm") === null)
        // The drawn head names the author and the age and reads them out; the body stands under
        // the author's row, in line with the name.
        const said = detail.events[0]
        const head = named(view, "messageHead")
        compare(head.name, said.actorName)
        compare(head.age, InboxTime.ago(said.at))
        compare(head.Accessible.name, said.actorName + ", " + head.age)
        const body = named(named(view, "lines"), "body")
        compare(body.text, said.body)
        compare(body.x, head.rowBox.x)
        compare(body.width, named(view, "lines").width - head.rowBox.x)
        compare(body.y, head.rowBox.y + head.rowBox.height + Kit.r(2))
        open(driver.firstOf(request))
        detail = InboxState.detail
        const event = detail.events[0]
        const line = InboxState.eventLine(event, detail.item)
        verify(!line.message)
        compare(line.pieces[0].text, "asked you to invite " + detail.item.request.email + " to "
                + (event.toName ?? "Vusk"))
        verify(named(view, "messageHead") === null)
        const history = named(view, "historyForm")
        verify(shown(history))
        // The drawn line reads out the actor, what happened and the age.
        compare(history.Accessible.name, event.actorName + " " + line.pieces[0].text + ", "
                + InboxTime.ago(event.at))
        compare(history.timeBox.x + history.timeBox.width <= history.width, true)
        // Its age tells the full time under the pointer, and only there.
        const age = history.timeBox
        mouseMove(history, age.x + age.width / 2, age.y + age.height / 2)
        tryVerify(() => history.timeHovered)
        // The lines tell the one tooltip which full time to show, and where.
        const lines = named(view, "lines")
        compare(lines.help, TaskTime.full(event.at))
        compare(lines.helpBox, Qt.rect(history.x + age.x, history.y + age.y, age.width, age.height))
        mouseMove(history, 1, 1)
        tryVerify(() => !history.timeHovered)
        compare(lines.help, "")
        // A missed call in a channel: the line names the channel as the whole item would.
        open(driver.firstOf(call))
        detail = InboxState.detail
        verify(detail.item.channelId !== undefined)
        const called = InboxState.eventLine(detail.events[detail.events.length - 1], detail.item)
        verify(called.pieces[0].text.indexOf("called in ") === 0, called.pieces[0].text)
        tryVerify(() => named(view, "historyForm") !== null)
        verify(named(view, "historyForm").spoken.indexOf(" " + called.pieces[0].text + ", ") > 0)
    }

    // The card: the bar three fifths full, a done row opens nothing, and a pending one opens its
    // step view; every step the card names has one.
    function test_card() {
        const view = createTemporaryObject(screen, test)
        verify(driver.setupCard(true))
        tryVerify(() => shown(named(view, "getStarted")))
        const bar = named(view, "progressBar")
        compare(named(view, "progressFill").width, bar.width * 3 / 5)
        const card = named(view, "card")
        mouseClick(named(view, "step_profile"))
        compare(card.open, undefined)
        for (const id of ["profile", "theme", "invite", "starter", "phone"])
            compare(InboxState.stepView(id),
                    "qrc:/Vusk/Setup/" + id[0].toUpperCase() + id.slice(1) + "Step.qml")
        // The step shows in the window's modal host.
        ModalSlots.main = stepSlot
        const host = createTemporaryObject(stepHost, test)
        mouseClick(named(view, "step_phone"))
        compare(card.open.id, "phone")
        tryVerify(() => named(host, "phoneCard") !== null)
        verify(named(host, "card").width > 0)
        card.open = undefined
        ModalSlots.main = null
    }
    QtObject { id: stepSlot; property var modal }
    Component { id: stepHost; ModalHost { z: 2000 } }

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
