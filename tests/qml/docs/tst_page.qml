import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Docs

// The doc page against the local server: the header's controls and the open-thread badge, the
// comments pane from the button and from an editor event, the active thread shown with its reply
// box and let go once resolved, the history's header and list, and Escape leaving the history.
Item {
    id: root
    width: 1200
    height: 800
    Env.textScale: LayoutScale.value

    Component { id: pageComponent; DocPageView { width: root.width; height: root.height } }
    ModalHost { id: host; z: 2000 }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        id: test
        name: "DocPage"
        when: windowShown
        function initTestCase() { ModalSlots.main = mainSlot }
        function cleanupTestCase() { ModalSlots.main = null }

        function named(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = named(kids[i], name)
                if (found) return found
            }
            if (item.contentItem && item.contentItem !== item) return named(item.contentItem, name)
            return null
        }
        function made(item, name) {
            tryVerify(() => named(item, name) !== null, 5000, name)
            return named(item, name)
        }
        function opened(title) {
            const id = driver.pageId(title)
            verify(id.length > 0, title)
            driver.openPage(id)
            const p = createTemporaryObject(pageComponent, root, { screenId: id })
            tryVerify(() => named(p, "favorite") !== null && named(p, "favorite").visible, 5000)
            return p
        }

        function test_headerControlsAndBadge() {
            const p = opened("Release notes")
            const header = named(p, "header")
            compare(header.crumbs.map(c => c.title), ["Docs", "Release notes"])
            const fav = named(p, "favorite")
            compare(fav.symbol, "star")
            compare(fav.tip, "Add to Favorites")
            compare(fav.width, Kit.r(28))
            const comments = named(p, "comments")
            // Two open threads; the resolved one does not count.
            tryCompare(named(p, "badge"), "visible", true)
            compare(comments.Accessible.name, "Comments, 2 open")
            compare(comments.tip, "Show comments")
            compare(named(p, "history").tip, "Version history")
            compare(named(p, "share").tip, "Everyone in the workspace can see this page")
            fav.clicked()
            tryCompare(fav, "symbol", "star.fill", 5000)
            compare(fav.tip, "Remove from Favorites")
            fav.clicked()
            tryCompare(fav, "symbol", "star", 5000)
        }

        function test_lockedPageShareHelp() {
            const p = opened("Salaries")
            const share = named(p, "share")
            compare(share.symbol, "lock.fill")
            compare(share.tip, "3 people can see this page")
        }

        function test_commentsPaneOpensOnTheActiveThread() {
            const p = opened("Release notes")
            const pane = named(p, "commentsPane")
            verify(!pane.visible)
            named(p, "comments").clicked()
            verify(pane.visible)
            compare(named(p, "comments").tip, "Hide comments")
            const panel = made(p, "commentsPanel")
            compare(named(panel, "openCount").text, "2 open")
            // The resolved thread hides until asked for.
            const threads = () => p.logic === null ? [] : p.model.threads
            compare(threads().length, 2)
            named(panel, "showResolved").clicked()
            compare(threads().length, 3)
            named(panel, "showResolved").clicked()

            const first = threads()[0]
            p.logic.openThread(first.id)
            tryVerify(() => named(panel, "replyComposer") !== null)
            compare(p.logic.activeThread, first.id)
            verify(named(named(panel, "thread:" + first.id), "resolve").visible)
            // A draft on a selection clears the active thread and shows its own composer.
            p.logic.newComment("7d6f5e4c-0000-4000-8000-000000000001", "a \"quoted\" passage")
            compare(p.logic.activeThread, "")
            tryVerify(() => named(panel, "draftComposer") !== null)
            compare(p.logic.commandScript,
                    'window.vuskEditor.setActive(null)')
            named(panel, "closeComments").clicked()
            verify(!pane.visible)
            compare(p.logic.draftId, "")
        }

        // Resolving the active thread while resolved threads are hidden: no thread stays active,
        // the editor is told, and the thread leaves the list; listed again and reopened, it stays
        // the active one.
        function test_resolvingTheActiveThreadLetsItGo() {
            const p = opened("Release notes")
            named(p, "comments").clicked()
            const panel = made(p, "commentsPanel")
            const threads = () => p.model.threads
            tryCompare(named(panel, "openCount"), "text", "2 open", 5000)
            const first = threads()[0]
            verify(!first.resolved)
            const resolve = () => named(named(panel, "thread:" + first.id), "resolve")
            p.logic.openThread(first.id)
            tryVerify(() => resolve() !== null && resolve().visible, 5000)
            resolve().clicked()
            compare(p.logic.activeThread, "")
            compare(p.logic.commandScript, "window.vuskEditor.setActive(null)")
            tryVerify(() => threads().every(t => t.id !== first.id), 5000, "the thread leaves")
            compare(named(panel, "openCount").text, "1 open")

            named(panel, "showResolved").clicked()
            p.logic.pick(first.id)
            tryVerify(() => resolve() !== null && resolve().visible, 5000)
            resolve().clicked()
            compare(p.logic.activeThread, first.id)
            tryCompare(named(panel, "openCount"), "text", "2 open", 5000)
            compare(p.logic.activeThread, first.id)
        }

        // A thread made active while the pane shows comes to the top of the list (or the list
        // ends); the pane opening on a thread starts at the top; a reload keeps the list's place;
        // the pane's width follows the text scale up to 1.4.
        function test_activeThreadScrollsAndPaneScales() {
            const p = opened("Release notes")
            p.height = 300
            named(p, "comments").clicked()
            const panel = made(p, "commentsPanel")
            p.logic.showResolved = true
            const list = named(panel, "threadScroll")
            tryCompare(list, "count", 3)
            tryVerify(() => list.contentHeight > list.height + 40, 5000)
            const atTop = id => {
                const block = named(panel, "thread:" + id)
                return block !== null && (Math.abs(block.mapToItem(list, 0, 0).y) < 1 || list.atYEnd)
            }
            const threads = p.model.threads
            p.logic.pick(threads[2].id)
            tryVerify(() => !list.atYBeginning && atTop(threads[2].id), 5000, "the third at the top")
            p.logic.pick(threads[1].id)
            tryVerify(() => atTop(threads[1].id), 5000, "the second at the top")
            // The threads announced again (the editor's order arrives) keep the list's place.
            wait(300)
            const y = list.contentY
            p.logic.threadsOrdered(threads.map(t => t.id))
            wait(50)
            compare(list.contentY, y)
            named(panel, "closeComments").clicked()
            p.logic.openThread(threads[2].id)
            verify(named(p, "commentsPane").visible)
            const reopened = named(made(p, "commentsPanel"), "threadScroll")
            tryCompare(reopened, "count", 3)
            wait(300)
            verify(reopened.atYBeginning)

            const pane = named(p, "commentsPane")
            compare(pane.logic.shownWidth, 340)
            driver.setScale(1.5)
            compare(pane.logic.shownWidth, 476)
            driver.setScale(1)
        }

        function test_historyHeaderListAndEscape() {
            const p = opened("Release notes")
            named(p, "history").clicked()
            const header = made(p, "historyHeader")
            verify(!named(p, "header").visible)
            const list = made(p, "historyList")
            tryVerify(() => list.rows.filter(r => r.kind === "version").length === 4, 5000)
            // The one before the current version is shown, compared with the one before it.
            tryVerify(() => p.logic.commandScript.indexOf("window.vuskEditor.showVersion(") === 0, 5000)
            verify(header.picked !== null)
            verify(named(header, "restoreVersion").enabled)
            // A narrow header cuts "compared with the version before" short of the switch.
            p.width = 760
            const compared = named(header, "comparedText")
            const toggle = named(header, "showChanges")
            tryVerify(() => compared.visible && compared.mapToItem(header, compared.width, 0).x
                            <= toggle.mapToItem(header, 0, 0).x - 12, 5000)
            p.width = root.width
            const current = list.rows.find(r => r.kind === "version" && r.current)
            compare(current.time, "Now")
            p.logic.pickVersion(current.id)
            tryCompare(header.picked, "current", true)
            verify(!named(header, "restoreVersion").enabled)
            keyClick(Qt.Key_Escape)
            tryVerify(() => p.history === null)
            compare(p.logic.commandScript, "window.vuskEditor.hideVersion()")
            verify(named(p, "header").visible)
        }
    }
}
