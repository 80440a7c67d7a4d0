import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Docs

// The editor page in a real web view over the local server; the page keeps every call made on
// it. Start order, "ready" twice, joined commands, focus before the load, links, references,
// uploads, picked images, tasks, an image read back through the page's scheme, and the
// tear-down that saves the typed title before "stop".
Item {
    id: root
    width: 1200
    height: 800

    Component { id: pageComponent; DocPageView { width: root.width; height: root.height } }
    ModalHost { id: host; z: 2000 }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        id: test
        name: "Editor"
        when: windowShown
        function initTestCase() {
            ModalSlots.main = mainSlot
            verify(!driver.engineRunning(), "no web engine before a page is opened")
            verify(!driver.webEngineLoaded(), "the web engine's library waits for the first page")
            compare(driver.webProcesses(false), 0)
        }
        function cleanupTestCase() { ModalSlots.main = null }

        function named(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = named(kids[i], name)
                if (found) return found
            }
            return null
        }
        // The page screen for a page, its editor, and the scripts its bridge evaluated.
        function opened(title) {
            const id = driver.pageId(title)
            verify(id.length > 0, title)
            driver.openPage(id)
            const made = Date.now()
            const screen = createTemporaryObject(pageComponent, root, { screenId: id })
            tryVerify(() => named(screen, "editorHost") !== null
                            && named(screen, "editorHost").item !== null, 5000)
            const editor = named(screen, "editorHost").item
            tryVerify(() => editor.bridge.ready, 10000, "the page says it is ready")
            verify(driver.webEngineLoaded(), "the web engine's library came with the page")
            compare(driver.engineWarnings(), [])
            console.log("editor ready " + (Date.now() - made) + " ms after the screen was made")
            driver.keepLinks(editor.bridge)
            const sent = []
            editor.bridge.evaluate.connect((script, awaited) => sent.push(script))
            return { id: id, screen: screen, editor: editor, sent: sent }
        }
        // What the page recorded, read back from it.
        function calls(e) {
            let out = null
            e.editor.web.runJavaScript("JSON.stringify(window.vuskCalls || null)", r => out = r)
            tryVerify(() => out !== null, 5000)
            return JSON.parse(out) || []
        }
        function names(e) { return calls(e).map(c => c.name) }
        function waitFor(e, name, count) {
            tryVerify(() => names(e).filter(n => n === name).length >= (count || 1), 10000,
                      name + " in " + JSON.stringify(names(e)))
        }
        function run(e, script) {
            let done = false
            e.editor.web.runJavaScript(script, () => done = true)
            tryVerify(() => done, 5000)
        }

        function test_startOrderAndReady() {
            const e = opened("Release notes")
            waitFor(e, "setComments")
            const seen = names(e)
            compare(seen[0], "start")
            for (const name of ["applyTheme", "setMeta", "setCatalog", "setComments"])
                compare(seen.filter(n => n === name).length, 1, name)
            const start = calls(e)[0].args[0]
            compare(start.pageId, e.id)
            compare(start.user.name, "Ada Lovelace")
            compare(start.theme.zoom, "1.00")
            verify(start.catalog.length > 0)
            // From the page's own scheme a loopback websocket opens: the live server is reachable.
            const socket = start.serverUrl.replace(/\/pages$/, "/ws?token=") + start.token
            run(e, "{ window.wsState = 'pending'; const s = new WebSocket('" + socket + "');"
                   + " s.onopen = () => { window.wsState = 'open'; s.close() };"
                   + " s.onerror = () => { window.wsState = 'error' } }")
            tryVerify(() => {
                let state = null
                e.editor.web.runJavaScript("window.wsState", r => state = r)
                wait(50)
                return state === "open"
            }, 10000, "the websocket opens")
            if (driver.shotsDir().length > 0) {
                wait(300)
                verify(driver.saveWindow(e.screen.Window.window, driver.shotsDir() + "/editor.png"))
            }
            // "ready" again: the threads go again, unchanged as they are.
            run(e, "vuskPost({type: 'ready'})")
            waitFor(e, "setComments", 2)
        }

        // The web engine runs while a page is open and for a while after; then it is let go with
        // its processes, and the next page opened starts it again and loads as the first did.
        function test_engineIsLetGoWhenNoPageWasOpenForAWhile() {
            compare(driver.engineIdleMs(), 120000)
            const first = opened("Release notes")
            verify(driver.engineRunning())
            verify(!driver.engineWaiting())
            tryVerify(() => driver.webProcesses(true) > 0, 10000, "a page process")
            first.screen.destroy()
            tryVerify(() => driver.engineWaiting(), 5000)
            verify(driver.engineRunning(), "kept while the wait runs")
            // A page opened during the wait keeps it; closed again, the wait starts anew.
            const between = opened("Release notes")
            verify(!driver.engineWaiting())
            between.screen.destroy()
            tryVerify(() => driver.engineWaiting(), 5000)
            // Its code given back while it waits, the engine still shows the next page as the first.
            driver.setEngineCodeRestMs(20)
            const rested = opened("Release notes")
            waitFor(rested, "setComments")
            rested.screen.destroy()
            tryVerify(() => driver.engineWaiting(), 5000)
            wait(300)
            const warm = opened("Release notes")
            waitFor(warm, "setComments")
            compare(names(warm)[0], "start")
            warm.screen.destroy()
            tryVerify(() => driver.engineWaiting(), 5000)
            driver.setEngineCodeRestMs(5000)

            driver.setEngineIdleMs(20)
            const shorter = opened("Release notes")
            shorter.screen.destroy()
            tryVerify(() => !driver.engineRunning(), 5000)
            tryVerify(() => driver.webProcesses(true) === 0, 10000, "the page processes end")
            // Without the sandbox nothing of the engine waits beside the app.
            if (driver.unsandboxed())
                tryVerify(() => driver.webProcesses(false) === 0, 10000, "no process is left")

            driver.setEngineIdleMs(120000)
            const again = opened("Release notes")
            verify(driver.engineRunning())
            waitFor(again, "setComments")
            compare(names(again)[0], "start")
            compare(calls(again)[0].args[0].pageId, again.id)
        }

        function test_joinedCommandsAndFocusBeforeTheLoad() {
            const id = driver.pageId("Release notes")
            driver.openPage(id)
            const screen = createTemporaryObject(pageComponent, root, { screenId: id })
            tryVerify(() => named(screen, "editorHost") !== null
                            && named(screen, "editorHost").item !== null, 5000)
            const editor = named(screen, "editorHost").item
            const sent = []
            editor.bridge.evaluate.connect((script, awaited) => sent.push(script))
            editor.focusThread = "t-early"
            tryCompare(editor, "focusThread", "")
            verify(sent.indexOf('window.vuskEditor.focusThread(...["t-early"])') >= 0)
            const e = { id: id, screen: screen, editor: editor, sent: sent }
            waitFor(e, "setComments")
            verify(names(e).indexOf("focusThread") < 0, "lost before the load, never repeated")

            const before = sent.length
            screen.logic.pick("t1")
            screen.logic.forget("t2")
            waitFor(e, "forgetThread")
            const joined = sent.slice(before).filter(s => s.indexOf("forgetThread") >= 0)
            compare(joined.length, 1)
            verify(joined[0].indexOf('window.vuskEditor.setActive("t1", true); ') === 0, joined[0])
            const order = names(e)
            verify(order.lastIndexOf("setActive") < order.lastIndexOf("forgetThread"))
            compare(screen.logic.commandId, "")
        }

        function test_linksStayInThePage() {
            const e = opened("Release notes")
            waitFor(e, "setComments")
            const page = e.editor.web.url.toString()
            // A link outside the page's editor, so the click goes to the web view itself.
            run(e, "{ const a = document.createElement('a'); a.id = 'link'; a.textContent = 'A link';"
                   + " a.href = 'https://example.org/'; document.body.appendChild(a) }")
            run(e, "document.getElementById('link').click()")
            tryVerify(() => JSON.stringify(driver.opened()) === JSON.stringify(["https://example.org/"]), 5000)
            for (const href of ["ftp://example.org/f", "vusk://page/" + e.id])
                run(e, "{ const a = document.getElementById('link'); a.href = '" + href + "'; a.click() }")
            wait(300)
            compare(driver.opened(), ["https://example.org/"])
            // The engine reports a script's navigation as a link's: refused too, and a web
            // address goes to the browser as the page's "open" would send it.
            run(e, "location.href = 'https://example.org/away'")
            tryVerify(() => driver.opened().length === 2, 5000)
            wait(300)
            compare(e.editor.web.url.toString(), page)
            compare(names(e)[0], "start", "the page was never left")
            // Nothing on disk is reachable from the page.
            let read = null
            e.editor.web.runJavaScript("(() => { try { const x = new XMLHttpRequest();"
                + " x.open('GET', 'file:///etc/hostname', false); x.send(); return x.responseText.length }"
                + " catch (err) { return -1 } })()", r => read = r)
            tryVerify(() => read !== null, 5000)
            compare(read, -1)
            run(e, "vuskPost({type: 'open', href: 'https://example.org/b'})")
            tryVerify(() => driver.opened().length === 3 && driver.opened()[2] === "https://example.org/b", 5000)
        }

        function test_refsUploadsPicksAndTasks() {
            const e = opened("Release notes")
            waitFor(e, "setComments")
            const other = driver.pageId("Menabrea translation")
            run(e, "vuskPost({type: 'openRef', kind: 'page', id: '" + other + "'})")
            tryVerify(() => driver.selection() === other, 5000)
            driver.openPage(e.id)

            const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="
            run(e, "vuskPost({type: 'upload', id: 'u1', data: '" + png + "', name: 'dot.png'})")
            waitFor(e, "uploaded")
            const answer = calls(e).filter(c => c.name === "uploaded")[0].args
            compare(answer[0], "u1")
            verify(typeof answer[1] === "string" && answer[1].length > 0)
            compare(answer[2], null)
            // The image reads back through the page's own scheme.
            run(e, "{ const i = document.createElement('img'); i.id = 'shot'; i.src = 'files/"
                   + answer[1] + "'; document.body.appendChild(i) }")
            tryVerify(() => {
                let w = null
                e.editor.web.runJavaScript("document.getElementById('shot').naturalWidth", r => w = r)
                wait(50)
                return w === 1
            }, 10000, "the image loads")

            // A picked file: the picker is asked for, its file announced, then uploaded.
            const spy = createTemporaryObject(spyComponent, test, { target: e.editor.bridge })
            run(e, "vuskPost({type: 'pickImage', id: 'p1'})")
            tryCompare(spy, "count", 1)
            e.editor.bridge.picked(driver.pngFile())
            waitFor(e, "uploaded", 2)
            const picked = calls(e).filter(c => c.name === "picking")
            compare(picked.length, 1)
            compare(picked[0].args[0], "p1")

            run(e, "vuskPost({type: 'newTask', title: 'Follow up', temp: 'tmp-9'})")
            waitFor(e, "taskCreated")
            const made = calls(e).filter(c => c.name === "taskCreated")[0].args
            compare(made[0], "tmp-9")
            compare(made[1].label, "Follow up")
        }

        function test_tearDownSavesTheTitleThenStops() {
            const e = opened("Release notes")
            waitFor(e, "setComments")
            const renames = driver.renames()
            run(e, "{ const t = document.getElementById('title'); t.value = 'Release notes, final';"
                   + " t.dispatchEvent(new Event('input')) }")
            tryVerify(() => e.editor.bridge.titleWaiting, 5000)
            e.screen.destroy()
            tryVerify(() => driver.renames() === renames + 1, 5000)
            compare(e.sent[e.sent.length - 1], "window.vuskEditor && window.vuskEditor.stop()")
        }
    }

    Component { id: spyComponent; SignalSpy { signalName: "pickImage" } }
}
