import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Docs

// Not a test of its own: draws the doc page with its comments pane (a draft, an active thread,
// resolved threads shown) and in history mode, light and dark at 1.0 and 1.5, into the folder
// VUSK_DOCS_SHOTS names.
TestCase {
    id: testCase
    name: "DocPageShots"
    width: 1300
    height: 760
    visible: true
    when: windowShown
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        width: 1300
        height: 760
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Env.textScale: LayoutScale.value
        Loader { id: pageLoader; anchors.fill: parent }
    }
    Component { id: pageComponent; DocPageView {} }

    function shot(name) {
        waitForRendering(frame)
        wait(200)
        verify(driver.saveWindow(frame.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function eachLook(name, prepare) {
        const dark = Theme.presets.find(t => t.isDark)
        const id = driver.pageId("Release notes")
        for (const scale of [1, 1.5]) {
            driver.setScale(scale)
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                pageLoader.sourceComponent = null
                pageLoader.setSource("qrc:/Vusk/Docs/DocPageView.qml", { screenId: id })
                tryVerify(() => pageLoader.item !== null && pageLoader.item.model.hasPage, 5000)
                prepare(pageLoader.item)
                shot("page-" + name + "-" + (t.isDark ? "dark-" : "light-") + scale)
            }
        }
        driver.setScale(1)
        testCase.theme = Theme.presets[0]
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("VUSK_DOCS_SHOTS names no folder")
        driver.openPage(driver.pageId("Release notes"))
        eachLook("pane", (p) => {
            p.logic.toggleComments()
            const threads = p.model.threads
            p.logic.openThread(threads[threads.length - 1].id)
            wait(100)
        })
        eachLook("draft", (p) => {
            p.logic.toggleComments()
            p.logic.showResolved = true
            p.logic.newComment("7d6f5e4c-0000-4000-8000-000000000001", "Note G: the engine computes Bernoulli numbers")
            wait(100)
        })
        eachLook("history", (p) => {
            p.logic.openHistory()
            tryVerify(() => p.model.versionRows.length > 0, 5000)
            wait(300)
        })
    }
}
