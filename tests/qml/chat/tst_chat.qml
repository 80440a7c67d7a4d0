import QtQuick
import QtTest
import QtQuick.Dialogs
import Vusk
import Vusk.Kit
import Vusk.Chat

// The channel screen over the main pane of a client signed in to the local server: rows and
// their actions, editing, the composer's keys and drops, following the newest message, the
// thread beside or alone, the header's panels and the pop-out window.
Item {
    id: root
    width: 1000
    height: 700
    property var shotTheme: Theme.presets[0]
    Env.theme: shotTheme
    Env.foreground: Env.theme.text

    Component {
        id: screenComponent
        ChannelView { width: root.width; height: root.height }
    }
    // The main window's modals.
    ModalHost { z: 2000 }

    TestCase {
        name: "Chat"
        when: windowShown

        property var screen

        function init() {
            driver.setScale(1)
            verify(driver.setAdmin(false))
        }
        function cleanup() {
            driver.closeChatWindows()
            if (screen) screen.showingPins = false
            if (screen) screen.destroy()
            screen = null
        }
        function open(name) {
            const id = driver.open(name)
            verify(id.length > 0, name)
            screen = createTemporaryObject(screenComponent, root, { screenId: id })
            waitForRendering(screen)
            return screen
        }
        function rowAt(index) {
            const view = screen.list.view
            return view.itemAtIndex(index)
        }
        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }

        function test_texts() {
            open("ideas")
            compare(screen.logic.name, "#ideas")
            compare(screen.logic.placeholder, "Message #ideas")
            compare(screen.logic.dropText, "Drop to share in #ideas")
            const empty = findChild(screen.list, "emptyText")
            verify(empty.visible)
            compare(empty.text, "This is the start of #ideas. Say hello.")
            cleanup()
            open("direct")
            compare(screen.logic.name, "Grace Hopper")
            compare(screen.logic.leave.action, "Leave conversation")
            verify(findChild(screen, "oooNotice").visible)
        }

        function test_rowsNewestFirstWithRoles() {
            open("runs")
            driver.say("runs", "grace", "One")
            driver.say("runs", "grace", "Two")
            driver.say("runs", "ada", "Three")
            const last = driver.say("runs", "ada", "Four")
            const rows = screen.list.rows
            compare(rows.count, 4)
            const newest = rowAt(0)
            compare(newest.messageId, last)
            // Two of Ada's in a row: the newest is grouped under the one before.
            verify(!newest.showsHeader)
            verify(rowAt(1).showsHeader)
            verify(!rowAt(2).showsHeader)
            // A grouped row's time shows only under the pointer, and is made at the first hover.
            verify(findChild(newest, "shortTime") === null)
            mouseMove(newest, newest.width / 2, newest.height / 2)
            tryVerify(() => findChild(newest, "shortTime") !== null && findChild(newest, "shortTime").opacity === 1)
            mouseMove(root, 1, 1)
            tryCompare(findChild(newest, "shortTime"), "opacity", 0)
            compare(rowAt(3).dayLabel, "Today")
            compare(newest.dayLabel, "")
            // The seeded conversation shows its newest 200 of more than 300.
            cleanup()
            open("design")
            compare(screen.list.rows.count, 200)
        }

        function test_hoverBarAndMenuByRole() {
            open("hover")
            driver.say("hover", "grace", "Grace's")
            driver.say("hover", "ada", "Ada's own")
            const own = rowAt(0)
            // Made for the row under the pointer only.
            verify(findChild(own, "hoverBar") === null)
            mouseMove(own, own.width / 2, own.height / 2)
            tryVerify(() => findChild(own, "hoverBar") !== null && findChild(own, "hoverBar").visible)
            verify(findChild(rowAt(1), "hoverBar") === null)
            const actions = own.actions.map(a => a.action)
            compare(actions, ["palette", "thread", "pin", "edit"])
            compare(own.menu.map(m => m.text),
                    ["Reply in Thread", "Pin to Channel", "Copy Text", "", "Edit Message",
                     "Delete Message\u2026"])
            const other = rowAt(1)
            compare(other.actions.map(a => a.action), ["palette", "thread", "pin"])
            compare(other.menu.map(m => m.text), ["Reply in Thread", "Pin to Channel", "Copy Text"])
            // The menu is made on the first right click, with the row's items.
            const menu = findChild(own, "menuLoader")
            verify(!menu.active)
            mouseClick(own, own.width / 2, own.height / 2, Qt.RightButton)
            tryVerify(() => menu.item !== null && menu.item.opened)
            compare(menu.item.count, 6)
            menu.item.close()
            verify(driver.setAdmin(true))
            tryCompare(rowAt(1).menu, "length", 4)
            mouseMove(root, 1, 1)
            tryVerify(() => findChild(own, "hoverBar") === null)
            // The bar straddles its row's top edge, except for a row whose top is the list's,
            // which would cut it: there it stays inside.
            verify(driver.fill("hover", 30))
            wait(300)
            const view = screen.list.view
            for (const atTop of [false, true]) {
                const row = view.itemAt(20, view.contentY + view.height / 2)
                const body = findChild(row, "messageBody")
                if (atTop) view.contentY = row.y + body.y
                waitForRendering(screen)
                mouseMove(body, body.width / 2, body.height - 4)
                tryVerify(() => findChild(row, "hoverBar") !== null)
                const bar = findChild(row, "hoverBar").mapToItem(view, 0, 0).y
                const edge = body.mapToItem(view, 0, 0).y
                if (atTop) verify(bar >= 0, bar)
                else verify(bar < edge && bar + findChild(row, "hoverBar").height > edge)
                mouseMove(root, 1, 1)
                tryVerify(() => findChild(row, "hoverBar") === null)
            }
        }

        function test_editRules() {
            open("edits")
            const id = driver.say("edits", "ada", "Message number 3")
            const rows = screen.list.rows
            rows.startEdit(id)
            compare(rows.editingId, id)
            compare(rows.draft, "Message number 3")
            verify(findChild(rowAt(0), "editField").visible)
            rows.draft = "   \n"
            compare(rows.finishEdit(), "")  // emptied: nothing is sent, the message stays
            compare(rows.editingId, "")
            rows.startEdit(id)
            compare(rows.draft, "Message number 3")  // every opening starts from the body
            rows.draft = "Message number 3 "
            compare(rows.finishEdit(), "")  // unchanged once trimmed
            rows.startEdit(id)
            rows.draft = "  better \n"
            compare(rows.finishEdit(), "better")
        }

        // Saving from the editor itself: finishing the edit takes the editor away, and the save
        // still reaches the server, by Return and by the Save button alike.
        function test_editorSaves() {
            open("edits")
            const id = driver.say("edits", "ada", "First words")
            const rows = screen.list.rows
            rows.startEdit(id)
            const field = findChild(rowAt(0), "editField")
            verify(field)
            mouseClick(field)
            keyClick(Qt.Key_End)
            keyClick("!")
            keyClick(Qt.Key_Return)
            compare(rows.editingId, "")
            tryCompare(rowAt(0), "body", "First words!", 5000)
            verify(rowAt(0).edited)
            rows.startEdit(id)
            rows.draft = "Second words"
            waitForRendering(screen)
            mouseClick(findChild(rowAt(0), "editSave"))
            tryCompare(rows, "editingId", "")
            tryCompare(rowAt(0), "body", "Second words", 5000)
        }

        function test_returnSendsAndAFailurePutsTheTextBack() {
            open("sends")
            const composer = screen.composer
            composer.field.focusField()
            keyClick("h")
            keyClick("i")
            compare(composer.editor.display, "hi")
            verify(composer.state.canSend)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(composer.editor.display, "hi\n")
            driver.failNextWrite()
            keyClick(Qt.Key_Return)
            // The server refuses the send, and the untouched composer gets it back.
            tryCompare(composer.editor, "display", "hi")
            compare(screen.list.rows.count, 0)
            keyClick(Qt.Key_Return)
            tryCompare(screen.list.rows, "count", 1)
            compare(composer.editor.display, "")
            composer.editor.load("   ")
            verify(!composer.state.canSend)
            keyClick(Qt.Key_Return)
            compare(composer.editor.display, "   ")
        }

        function test_dropTwoFilesAndALink() {
            open("design")
            // In a folder no machine has, so that the uploads fail wherever the suite runs.
            const urls = [Qt.url("file:///nonexistent-vusk-test/a.png"),
                          Qt.url("https://example.invalid/x"),
                          Qt.url("file:///nonexistent-vusk-test/b.pdf")]
            const files = screen.logic.fileUrls(urls)
            compare(files.length, 2)
            const seen = []
            const watch = () => seen.push(screen.composer.state.files.map(f => f.name))
            screen.composer.state.filesChanged.connect(watch)
            screen.dropped = files
            compare(screen.dropped.length, 0)
            compare(seen[0], ["a.png", "b.pdf"])
            // The files are not there, so the uploads give nothing and each takes its own chip
            // away, in whichever order they fail.
            tryCompare(screen.composer.state.files, "length", 0)
            compare(seen[1].length, 1)
            verify(seen[1][0] === "a.png" || seen[1][0] === "b.pdf")
            // A second drop reaches the composer as the first did.
            screen.dropped = [Qt.url("file:///nonexistent-vusk-test/c.txt")]
            compare(screen.dropped.length, 0)
            compare(seen[3], ["c.txt"])
            screen.composer.state.filesChanged.disconnect(watch)
        }

        // Dropped files wait as chips in the composer's strip, and a chip's remove takes its file.
        function test_pendingFilesShowAsChips() {
            open("design")
            const state = screen.composer.state
            screen.dropped = screen.logic.fileUrls([Qt.url("file:///nonexistent-vusk-test/a.png"),
                                                    Qt.url("file:///nonexistent-vusk-test/b.pdf")])
            // Before any upload fails: nothing has run the event loop since the drop.
            const chips = findChild(screen.composer, "fileChips")
            verify(chips !== null)
            compare(chips.count, 2)
            chips.itemAt(0).removed()
            compare(state.files.length, 1)
            tryCompare(state.files, "length", 0)
        }

        // The open panel is made as the person attaches, for several files, and made again at
        // the next attach once the first was closed.
        function test_attachOpensAPanelForFiles() {
            open("design")
            const panel = findChild(screen.composer, "attachPanel")
            compare(panel.item, null)
            for (let i = 0; i < 2; ++i) {
                mouseClick(findChild(screen.composer, "attach"))
                tryVerify(() => panel.item !== null && panel.item.visible)
                compare(panel.item.fileMode, FileDialog.OpenFiles)
                panel.item.reject()
                tryVerify(() => !panel.item.visible)
            }
        }

        function test_followsTheNewestMessage() {
            open("follow")
            verify(driver.fill("follow", 60))
            const view = screen.list.view
            // The newest row stands whole above the bottom edge.
            const newestShown = () => {
                const item = view.itemAtIndex(0)
                return item !== null && item.visible
                    && item.y >= view.contentY - 1
                    && item.y + item.height <= view.contentY + view.height + 1
            }
            tryVerify(newestShown)
            // The oldest at the top, once the eased move that filling the list started is over
            // (a loaded machine may still be running it).
            for (let i = 0; i < 100 && (i === 0 || newestShown()); ++i) {
                view.positionViewAtEnd()
                wait(100)
            }
            verify(!newestShown())
            verify(driver.editNewest("changed"))
            wait(300)
            verify(!newestShown())  // an edit keeps the place
            const arrived = driver.say("follow", "grace", "Just in")
            tryVerify(newestShown, 20000)  // the server's push, then the list's eased move
            compare(view.itemAtIndex(0).messageId, arrived)
        }

        function test_threadBesideAndAlone() {
            open("design")
            // Each pane is made the first time it shows, in the frame the thread opens.
            verify(findChild(screen, "threadPane") === null)
            verify(findChild(screen, "threadAlone") === null)
            ChatState.openThread(screen.pane, driver.ids.threadRoot)
            const beside = findChild(screen, "threadPane")
            verify(beside !== null && beside.visible)
            verify(findChild(screen, "threadAlone") === null)
            tryVerify(() => screen.logic.threadOpen)
            verify(!screen.logic.threadOnly)
            screen.width = 759
            verify(screen.logic.threadOnly)
            verify(findChild(screen, "threadAlone").visible)
            verify(!beside.visible)
            compare(findChild(screen, "conversation").width, 0)
            screen.width = 760
            verify(!screen.logic.threadOnly)
            verify(beside.visible && !findChild(screen, "threadAlone").visible)
            const frame = beside.parent.parent  // the resizable pane around it
            compare(findChild(screen, "conversation").width, screen.width - frame.width)
            findChild(screen, "closeThread").clicked()
            verify(!screen.logic.threadOpen)
            // Kept for the next opening.
            verify(findChild(screen, "threadPane") === beside && !beside.visible)
        }
    
        function popOut() {
            const button = findChild(screen, "popOutButton")
            verify(button && button.visible)
            mouseClick(button)
            const window = driver.chatWindow(driver.ids.design)
            verify(window)
            tryVerify(() => findChild(window.contentItem, "channelView") !== null)
            return window
        }

        // The panel lists the pane's pins while it is open, so pins made elsewhere show up.
        function test_pinsPanelFollowsThePane() {
            open("design")
            verify(driver.setPins(0))
            const pins = findChild(screen, "pinsButton")
            verify(!pins.visible)
            verify(driver.setPins(2))
            verify(pins.visible)
            compare(pins.count, "2")
            compare(pins.Accessible.name, "Pinned messages, 2")
            mouseClick(pins)
            tryVerify(() => findChild(root, "pinsPanel") !== null)
            const blocks = findChild(findChild(root, "pinsPanel"), "pinnedBlocks")
            tryCompare(blocks, "count", 2)
            // Two fit: no scroll bar.
            const pinned = findChild(findChild(root, "pinsPanel"), "pinnedList")
            const bars = Array.from(pinned.children).filter(c => c.policy !== undefined && c.orientation === Qt.Vertical)
            compare(bars.length, 1)
            verify(!bars[0].visible)
            verify(driver.setPins(3))
            tryCompare(blocks, "count", 3)
            keyClick(Qt.Key_Escape)
            tryCompare(screen, "showingPins", false)
            verify(driver.setPins(0))
            verify(!pins.visible)
        }

        // Two clicks give one window; the window's own header has no pop-out button, but its
        // pins as the main window's.
        function test_popOutOnlyFromTheMainWindowOnce() {
            open("design")
            verify(driver.setPins(2))
            const window = popOut()
            mouseClick(findChild(screen, "popOutButton"))
            compare(driver.chatWindow(driver.ids.design), window)
            compare(window.title, "#design")
            compare(window.minimumWidth, 420)
            compare(window.minimumHeight, 360)
            const inside = findChild(window.contentItem, "channelView")
            verify(!findChild(inside, "popOutButton").visible)
            verify(findChild(inside, "huddleButton").visible)
            const pins = findChild(inside, "pinsButton")
            tryVerify(() => pins.visible)
            compare(pins.count, "2")
            // Inside the window at its first size, 560 wide, the people button after it too.
            const people = findChild(inside, "peopleButton")
            const within = item => {
                const at = item.mapToItem(window.contentItem, 0, 0)
                return item.width > 0 && at.x >= 0 && at.x + item.width <= window.width
            }
            compare(window.width, 560)
            tryVerify(() => inside.width === window.width)
            verify(within(pins))
            verify(within(people))
            // The project chip shows the start of its name; at the least width, where that no
            // longer fits, it leaves the bar.
            const chip = findChild(inside, "projectChip")
            verify(chip.visible)
            verify(chip.width >= chip.markWidth + Kit.r(30), chip.width)
            window.width = 420
            tryVerify(() => inside.width === 420)
            tryVerify(() => !chip.visible)
            verify(within(pins))
            verify(within(people))
            driver.closeChatWindows()
        }

        // Escape in the pop-out closes its modal and leaves the main window's open.
        function test_escapeClosesOnlyThePopOutsModal() {
            open("design")
            verify(driver.setPins(1))
            const window = popOut()
            const inside = findChild(window.contentItem, "channelView")
            screen.showingPins = true
            inside.showingPins = true
            tryVerify(() => window.pane.modal !== undefined && window.pane.modal !== null)
            tryVerify(() => findChild(root, "pinsPanel") !== null)
            driver.pressEscape(window)
            tryCompare(inside, "showingPins", false)
            verify(screen.showingPins)
            verify(findChild(root, "pinsPanel") !== null)
            driver.pressEscape(root.Window.window)
            tryCompare(screen, "showingPins", false)
        }

        function test_headerOfAConversation() {
            open("direct")
            const header = findChild(screen, "channelHeader")
            compare(header.logic.mark, "avatar")
            verify(findChild(header, "awayNotice").visible)
            verify(!findChild(header, "status").visible)
            verify(!findChild(header, "titleButton").visible)
            verify(!findChild(header, "guestsLabel").visible)
            compare(findChild(header, "huddleText").text, "Huddle")
            compare(header.logic.huddleTooltip, "Start a huddle (Ctrl+Shift+H)")
            verify(!findChild(screen, "huddleBar").visible)
        }
    
        // Pictures of both panels and the details sheet, only when a folder is named for them.
        function test_zzPanelShots() {
            if (driver.shotsDir().length === 0) skip("no folder for the pictures")
            const dark = Theme.presets.find(t => t.isDark)
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    root.shotTheme = t
                    driver.setScale(scale)
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    open("design")
                    verify(driver.setDesignKind("public"))
                    verify(driver.setPins(3))
                    screen.showingPins = true
                    tryVerify(() => findChild(root, "pinsPanel") !== null)
                    wait(300)
                    verify(driver.saveWindow(root.Window.window, driver.shotsDir() + "/pins-panel-" + tag + ".png"))
                    screen.showingPins = false
                    wait(300)
                    screen.editingDetails = true
                    tryVerify(() => findChild(root, "channelDetailsSheet") !== null)
                    wait(300)
                    verify(driver.saveWindow(root.Window.window, driver.shotsDir() + "/details-sheet-" + tag + ".png"))
                    screen.editingDetails = false
                    wait(300)
                    cleanup()
                    open("direct")
                    screen.showingPeople = true
                    tryVerify(() => findChild(root, "peoplePanel") !== null)
                    wait(300)
                    verify(driver.saveWindow(root.Window.window, driver.shotsDir() + "/people-panel-" + tag + ".png"))
                    screen.showingPeople = false
                    wait(300)
                    cleanup()
                }
            }
            root.shotTheme = Theme.presets[0]
            verify(driver.setDesignKind("private"))
        }
    }
}
