import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Docs

// Not a test of its own: draws the docs sidebar with every section and the trash list beside it,
// a drop highlight with a rename, and the emptied trash, light and dark at 1.0 and 1.5, into the
// folder VUSK_DOCS_SHOTS names.
TestCase {
    id: testCase
    name: "DocsShots"
    width: 1100
    height: 720
    visible: true
    when: windowShown
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        width: 1100
        height: 720
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Rectangle {
            id: side
            width: 280
            height: parent.height
            color: Env.theme.sidebar
            Env.foreground: Env.theme.sidebarText
            Loader { id: sidebarLoader; x: Kit.r(10); y: Kit.r(16); width: parent.width - 2 * Kit.r(10); height: parent.height - Kit.r(32) }
        }
        Loader { id: trashLoader; x: 280; width: parent.width - 280; height: parent.height }
    }
    Component { id: sidebarComponent; DocsSidebar {} }
    Component { id: trashComponent; DocsTrashView {} }

    function shot(name) {
        waitForRendering(frame)
        wait(150)
        verify(driver.saveWindow(frame.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function eachLook(name, prepare) {
        const dark = Theme.presets.find(t => t.isDark)
        for (const scale of [1, 1.5]) {
            driver.setScale(scale)
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                sidebarLoader.sourceComponent = null
                trashLoader.sourceComponent = null
                sidebarLoader.sourceComponent = sidebarComponent
                trashLoader.sourceComponent = trashComponent
                tryVerify(() => sidebarLoader.item !== null && trashLoader.item !== null)
                if (prepare) prepare(sidebarLoader.item)
                shot(name + "-" + (t.isDark ? "dark-" : "light-") + scale)
            }
        }
        driver.setScale(1)
        testCase.theme = Theme.presets[0]
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("VUSK_DOCS_SHOTS names no folder")
        driver.setOpenFolders([driver.pageId("Handbook"), driver.pageId("Archive"), driver.pageId("1843"),
                               driver.pageId("Notes"), driver.pageId("Reading list")])
        // The favourite open: marked in Favorites only.
        driver.openPage(driver.pageId("Menabrea translation"))
        eachLook("sidebar", null)
        driver.openPage(driver.pageId("Release notes"))
        eachLook("editing", (s) => {
            s.dropTarget = driver.pageId("Handbook")
            s.hovered = driver.pageId("Style guide")
            s.draft = "Field notes"
            s.renaming = driver.pageId("Notes")
        })
        driver.openTrash()
        sidebarLoader.sourceComponent = sidebarComponent
        tryVerify(() => sidebarLoader.item !== null)
        sidebarLoader.item.docsModel.emptyTrash()
        tryVerify(() => sidebarLoader.item.docsModel.trashCount === 0, 5000)
        eachLook("empty", null)
    }
}
