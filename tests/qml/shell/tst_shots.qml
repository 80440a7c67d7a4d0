import QtQuick
import QtQuick.Controls
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Shell
import Vusk.Sidebar
import Vusk.Chat

// With VUSK_SHELL_SHOTS naming a folder: the main window at its default size, light and dark, and
// light at the largest text size,
// with the menu bar's View and Inbox menus open, a workspace menu showing a name with "&", a
// channel's bell menu and the shortcut sheet; and the error banner under a pane.
TestCase {
    name: "ShellShots"
    when: windowShown

    property var window: null

    Component {
        id: entriesMenu
        EntryMenu {}
    }
    Component {
        id: bellButton
        BellMenu {
            logic: QtObject {
                property string bellTooltip: "Notifications"
                property string bellLabel: "Notifications"
                property string bellSymbol: "bell"
                property string defaultLevelText: "Default (Mentions and threads)"
                property int level: 0
                property bool muted: false
                property bool offersLeave: true
                function pickLevel(level) {}
                function toggleMute() {}
            }
        }
    }

    function initTestCase() {
        if (driver.shotsDir().length === 0) skip("no folder for the shots")
        const component = Qt.createComponent("qrc:/Vusk/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        window.visible = true
        window.requestActivate()
        tryVerify(() => window.active)
        driver.signIn("w1", 0)
        driver.fillSidebar()
    }
    function cleanupTestCase() {
        if (window) window.destroy()
        driver.setDark(false)
        driver.setTextScale(1)
    }

    function shot(name) {
        wait(250)
        verify(driver.saveWindow(window, driver.shotsDir() + "/" + name + ".png"))
    }
    function menuTitled(title) {
        for (let i = 0; i < window.menuBar.count; ++i)
            if (window.menuBar.menuAt(i).title === title)
                return window.menuBar.itemAt(i)
        return null
    }

    function test_shots() {
        for (const look of [{ dark: false, scale: 1, tag: "light" },
                            { dark: true, scale: 1, tag: "dark" },
                            { dark: false, scale: 2, tag: "light-x2" }]) {
            const tag = look.tag
            driver.setDark(look.dark)
            driver.setTextScale(look.scale)
            // The bar lays its grown titles out on the next frame; a click before it would land
            // where they stood.
            waitForRendering(window.menuBar)
            for (const title of ["View", "Inbox"]) {
                const item = menuTitled(title)
                mouseClick(item)
                tryVerify(() => item.menu.opened)
                shot("menu-" + title + "-" + tag)

                item.menu.close()
                tryVerify(() => !item.menu.visible)
            }
            const menu = createTemporaryObject(entriesMenu, window.contentItem, {
                entries: [{ text: "Babbage & Co", action: "w1", checked: true },
                          { text: "R&D", action: "w2" }, { action: "-" },
                          { text: "Add a workspace…", action: "add" }] })
            menu.popup(80, 40)
            tryVerify(() => menu.opened)
            shot("workspace-menu-" + tag)
            menu.close()

            const bell = createTemporaryObject(bellButton, window.contentItem, { x: 600, y: 60 })
            mouseClick(bell)
            const items = findChild(bell, "bellItems")
            tryVerify(() => items.opened)
            shot("bell-menu-" + tag)
            items.close()
            tryVerify(() => !items.visible)

            driver.setShortcutsOpen(true)
            tryVerify(() => findChild(window.contentItem, "sheetBody") !== null)
            shot("shortcuts-" + tag)
            driver.setShortcutsOpen(false)
            tryVerify(() => findChild(window.contentItem, "shortcutsSheet") === null)

            driver.setError("Could not send the message: the server is unreachable.")
            shot("error-banner-" + tag)
            driver.clearError()
        }
    }
}
