import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Docs

// Two real editors on one page over the local server: typing, presence, a comment from a
// selection to its highlight and its removal, a task chip, an uploaded image, a saved version
// previewed, compared and restored, and link clicks. With VUSK_DOCS_SHOTS it also draws the page
// with chips, highlights, an image and a version's changes, light and dark.
Item {
    id: root
    width: 1600
    height: 800
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Env.theme.window
        Env.theme: root.theme
        Env.foreground: Env.theme.text
        Row {
            id: row
            anchors.fill: parent
        }
    }
    Component { id: pageComponent; DocPageView { width: root.width / 2; height: root.height } }
    Component { id: spyComponent; SignalSpy { signalName: "pickImage" } }
    ModalHost { id: host; z: 2000 }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        id: test
        name: "EditorPages"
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
            return null
        }
        function editorOf(screen) {
            tryVerify(() => named(screen, "editorHost") !== null
                            && named(screen, "editorHost").item !== null, 5000)
            const editor = named(screen, "editorHost").item
            tryVerify(() => editor.bridge.ready, 15000, "the page says it is ready")
            driver.keepLinks(editor.bridge)
            return editor
        }
        // What a page's script gives back.
        function js(e, script) {
            let out = undefined
            let done = false
            e.editor.web.runJavaScript(script, r => { out = r; done = true })
            tryVerify(() => done, 5000, script)
            return out
        }
        function settle(e, script, expected, message) {
            tryVerify(() => { const v = js(e, script); wait(20); return expected(v) }, 15000,
                      message || script)
        }
        // Two editors side by side on the page titled so, both with the server's copy.
        property var shown: []
        function two(title) {
            // The dark run makes several pairs in one function: only the latest is in the row.
            for (const old of shown) if (old && typeof old.destroy === "function") old.destroy()
            shown = []
            wait(0)
            const id = driver.pageId(title)
            verify(id.length > 0, title)
            driver.openPage(id)
            const made = Date.now()
            const sides = []
            for (let i = 0; i < 2; ++i) {
                const screen = createTemporaryObject(pageComponent, row, { screenId: id })
                shown.push(screen)
                sides.push({ id: id, screen: screen, editor: editorOf(screen) })
            }
            for (const e of sides) settle(e, "vuskInspect.synced()", v => v === true)
            console.log("two editors synced " + (Date.now() - made) + " ms after the first screen")
            return sides
        }
        function shot(name, sides) {
            if (driver.shotsDir().length === 0) return
            // No selection's buttons in the picture.
            for (const e of sides || [])
                js(e, "window.getSelection().removeAllRanges(); document.activeElement && document.activeElement.blur()")
            // The web views hand over their frames on their own time.
            wait(1000)
            waitForRendering(frame)
            wait(500)
            verify(driver.saveWindow(frame.Window.window, driver.shotsDir() + "/" + name + ".png"))
        }

        function test_aTypingPeopleAndLinks() {
            const [a, b] = two("Release notes")
            settle(b, "vuskInspect.text()", t => t.indexOf("weaves algebra") >= 0,
                   "the seeded body from the server")
            js(a, "vuskInspect.caretAtEnd(); vuskInspect.insertText(' Typed in A.')")
            settle(b, "vuskInspect.text()", t => t.endsWith("Typed in A."), "A's typing in B")
            verify(!a.editor.bridge.titleWaiting, "body typing is no title")
            // Each sees the other ("people"), the same person in another view.
            tryVerify(() => a.screen.logic.editors.length === 1, 10000)
            compare(a.screen.logic.editors[0].name, "Ada Lovelace")
            // A link in the body goes to the app as "open"; the page stays.
            const page = a.editor.web.url.toString()
            verify(js(a, "vuskInspect.clickSelector('#body a[href]')"))
            tryVerify(() => driver.opened().indexOf("https://en.wikipedia.org/wiki/Luigi_Federico_Menabrea") >= 0, 5000)
            compare(a.editor.web.url.toString(), page)
            // Pasted markup enters only as the page's own blocks and marks: no script links, no
            // foreign images, no handlers, for the other view either.
            js(a, "vuskInspect.caretAtEnd(); (() => { const d = new DataTransfer();"
                  + " d.setData('text/html', '<p><a href=\"javascript:alert(1)\">bad link</a> <a href=\"https://example.org/ok\">good link</a>'"
                  + " + '<img src=\"https://example.org/x.png\" onerror=\"window.hacked=1\"><span onclick=\"window.hacked=1\">pasted end</span></p>');"
                  + " document.querySelector('#body .ProseMirror').dispatchEvent(new ClipboardEvent('paste',"
                  + " {clipboardData: d, bubbles: true, cancelable: true})) })()")
            settle(b, "vuskInspect.text()", t => t.indexOf("pasted end") >= 0, "the paste in B")
            for (const e of [a, b]) {
                compare(js(e, "Array.from(document.querySelectorAll('#body a')).map(l => l.getAttribute('href'))"
                              + ".filter(h => !/^(https?|mailto):/.test(h)).length"), 0)
                compare(js(e, "document.querySelectorAll('#body img:not([data-file-id]):not(.ProseMirror-separator), #body [onclick], #body [onerror]').length"), 0)
                verify(js(e, "document.querySelector('#body a[href=\"https://example.org/ok\"]') !== null"))
                verify(js(e, "window.hacked === undefined"))
            }
            // A closed view leaves the other's people.
            b.screen.destroy()
            tryVerify(() => a.screen.logic.editors.length === 0, 10000)
        }

        function test_bCommentFromSelectionToHighlightAndForget() {
            const [a, b] = two("Release notes")
            verify(js(a, "vuskInspect.select('printer jams')"))
            js(a, "vuskInspect.comment()")
            tryVerify(() => a.screen.logic.draftId.length > 0, 5000)
            const id = a.screen.logic.draftId
            compare(a.screen.logic.draftQuote, "printer jams")
            settle(a, "vuskInspect.highlights()", h => h.indexOf(id) >= 0, "the draft's mark")
            a.screen.model.sendDraft("Which tables?")
            tryVerify(() => a.screen.logic.draftId === "", 10000)
            // Saved: the thread's passage is marked for the other view too, and in document order.
            settle(b, "vuskInspect.highlights()", h => h.indexOf(id) >= 0, "the thread in B")
            tryVerify(() => a.screen.logic.threadOrder.indexOf(id) >= 0, 5000)
            shot("editor-highlights-" + (root.theme.isDark ? "dark" : "light"), [a, b])
            a.screen.logic.forget(id)
            settle(a, "vuskInspect.highlights()", h => h.indexOf(id) < 0, "forgotten in A")
            settle(b, "JSON.stringify(vuskInspect.json())", j => j.indexOf(id) < 0,
                   "the mark left the shared body")
        }

        function test_cTaskChipAndImage() {
            const [a, b] = two("Release notes")
            verify(js(a, "vuskInspect.select('A mill that carries tens')"))
            js(a, "vuskInspect.task()")
            settle(b, "JSON.stringify(vuskInspect.json())",
                   j => /"kind":"task","id":"[0-9a-f-]{36}","label":"A mill that carries tens","ident":"[^"]+"/.test(j)
                        && j.indexOf('"temp":true') < 0, "the task's chip, made, in B")

            // A pasted image goes up through the app and shows for both.
            const before = js(b, "document.querySelectorAll('#body img.image').length")
            js(a, "vuskInspect.caretAtEnd(); (() => { const b = atob('" + driver.pictureBase64() + "');"
                  + " const bytes = new Uint8Array(b.length); for (let i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);"
                  + " const d = new DataTransfer(); d.items.add(new File([bytes], 'band.png', {type: 'image/png'}));"
                  + " document.querySelector('#body .ProseMirror').dispatchEvent(new ClipboardEvent('paste',"
                  + " {clipboardData: d, bubbles: true, cancelable: true})) })()")
            settle(b, "Array.from(document.querySelectorAll('#body img.image')).map(i => i.naturalWidth)",
                   w => w && w.length === before + 1 && w.indexOf(0) < 0 && w.indexOf(480) >= 0,
                   "the pasted image shown in B")
            shot("editor-chips-image-" + (root.theme.isDark ? "dark" : "light"), [a, b])
        }

        function test_dVersionsPreviewCompareAndRestore() {
            const [a, b] = two("Release notes")
            const s = a.screen
            s.logic.openHistory()
            tryVerify(() => s.history && !s.history.loading && s.history.selected.length > 0, 10000)
            s.history.showChanges = true
            // The version before the current one, against the one before it: its blocks that
            // changed are marked.
            settle(a, "vuskInspect.versionText()", t => t != null && t.indexOf("Released in 1843") >= 0,
                   "the picked version shown")
            settle(a, "vuskInspect.changes().length", n => n > 0, "its changes marked")
            verify(js(a, "getComputedStyle(document.getElementById('body')).display") === "none")
            shot("editor-version-changes-" + (root.theme.isDark ? "dark" : "light"))
            const restored = js(a, "vuskInspect.versionText()")
            s.logic.restore()
            settle(a, "vuskInspect.versionText()", t => t == null, "back to the live body")
            settle(a, "vuskInspect.text()", t => t === restored, "the live body is the version")
            settle(b, "vuskInspect.text()", t => t === restored, "for the other view too")
            // Leaving the history without restoring shows the live body again.
            s.logic.openHistory()
            tryVerify(() => s.history && !s.history.loading && s.history.selected.length > 0, 10000)
            settle(a, "vuskInspect.versionText()", t => t != null, "a version shown")
            s.logic.back()
            settle(a, "vuskInspect.versionText()", t => t == null, "hidden again")
        }

        // Figures: a page of 20,000 words opened afresh, to "ready" and to its whole body shown;
        // and a key typed in one editor to the other's screen.
        function test_fFigures() {
            let [a, b] = two("Letters to Babbage")
            const words = []
            for (let p = 0; p < 400; ++p) {
                const line = []
                for (let w = 0; w < 50; ++w) line.push("word" + ((p * 50 + w) % 997))
                words.push(line.join(" "))
            }
            js(a, "vuskInspect.appendParagraphs(" + JSON.stringify(words) + ")")
            const length = js(a, "vuskInspect.text().length")
            settle(b, "vuskInspect.text().length", n => n === length, "the long body in B")
            b.screen.destroy()

            const made = Date.now()
            const screen = createTemporaryObject(pageComponent, row, { screenId: a.id })
            tryVerify(() => named(screen, "editorHost") !== null
                            && named(screen, "editorHost").item !== null, 5000)
            const editor = named(screen, "editorHost").item
            tryVerify(() => editor.bridge.ready, 15000)
            const ready = Date.now() - made
            const c = { id: a.id, screen: screen, editor: editor }
            settle(c, "vuskInspect.text().length", n => n === length, "the long body, afresh")
            const shown = Date.now() - made
            console.log("figure: 20,000 words: ready " + ready + " ms, whole body shown " + shown
                        + " ms after the screen was made")

            js(c, "window.seen = []; new MutationObserver(() => window.seen.push(Date.now()))"
                  + ".observe(document.getElementById('body'), {subtree: true, childList: true, characterData: true})")
            const lags = []
            for (let i = 0; i < 20; ++i) {
                js(c, "window.seen = []")
                const sent = js(a, "vuskInspect.caretAtEnd(); (() => { const t = Date.now(); vuskInspect.insertText('k'); return t })()")
                settle(c, "window.seen.length", n => n > 0)
                wait(30)
                lags.push(js(c, "window.seen[window.seen.length - 1]") - sent)
            }
            lags.sort((x, y) => x - y)
            console.log("figure: a key to the peer's screen: median " + lags[10] + " ms, worst "
                        + lags[19] + " ms over 20 keys")
        }

        // Last, as the app's picker stays open over the window: a picked image, the same upload.
        function test_gPickedImage() {
            const [a, b] = two("Release notes")
            const before = js(b, "document.querySelectorAll('#body img.image').length")
            const spy = createTemporaryObject(spyComponent, test, { target: a.editor.bridge })
            js(a, "vuskInspect.caretAtEnd(); document.getElementById('b-image').click()")
            tryCompare(spy, "count", 1)
            a.editor.bridge.picked(driver.pngFile())
            settle(b, "Array.from(document.querySelectorAll('#body img.image')).map(i => i.naturalWidth)",
                   w => w && w.length === before + 1 && w[w.length - 1] === 1, "the picked image shown in B")
        }

        function test_hAnEditThatCannotBeAppliedIsSkipped() {
            driver.spoilPage(driver.pageId("Salaries"))
            const [a, b] = two("Salaries")
            js(a, "vuskInspect.caretAtEnd(); vuskInspect.insertText(' Still edits.')")
            settle(b, "vuskInspect.text()", t => t.endsWith("Still edits."), "the page opens and edits")
        }

        function test_eDark() {
            if (driver.shotsDir().length === 0) skip("VUSK_DOCS_SHOTS names no folder")
            root.theme = Theme.presets.find(t => t.isDark)
            driver.setDark(true)
            test_bCommentFromSelectionToHighlightAndForget()
            test_cTaskChipAndImage()
            test_dVersionsPreviewCompareAndRestore()
            driver.setDark(false)
            root.theme = Theme.presets[0]
        }
    }
}
