import QtQuick
import QtQuick.Controls
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Shell

// The menus' keys in the main window: each fires with nothing focused, a focused field keeps its
// own keys, the two overlays toggle, and the shortcuts sheet closes on Escape and starts empty.
TestCase {
    name: "CommandKeys"
    when: windowShown

    Component {
        id: fieldComponent
        TextField { width: 200 }
    }

    property var window: null

    function initTestCase() {
        driver.registerScreen("commandMenu", Qt.resolvedUrl("TestSheet.qml"))
        const component = Qt.createComponent("qrc:/Vusk/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        window.visible = true
        window.requestActivate()
        tryVerify(() => window.active)
    }
    function cleanupTestCase() { window.destroy() }

    function init() {
        driver.signIn("w1", 0)
        driver.fillSidebar()
        driver.setCommandMenuOpen(false)
        driver.setShortcutsOpen(false)
        driver.cancelDeleting()
        driver.clearRequest()
        window.contentItem.forceActiveFocus()
    }

    // The bar's titles follow the text scale, as its menus' rows do.
    function test_menuTitlesFollowTheTextScale() {
        const title = window.menuBar.itemAt(0)
        const before = title.font.pixelSize > 0 ? title.font.pixelSize : title.font.pointSize
        const height = title.implicitHeight
        driver.setTextScale(2.0)
        tryVerify(() => (title.font.pixelSize > 0 ? title.font.pixelSize : title.font.pointSize) >= 2 * before - 1)
        verify(title.implicitHeight > height)
        driver.setTextScale(1.0)
        tryVerify(() => title.implicitHeight === height)
    }

    function key(k, mods) { driver.keyTo(window, k, mods === undefined ? Qt.NoModifier : mods) }

    function test_eachKeyFiresWithNothingFocused() {
        key(Qt.Key_6, Qt.ControlModifier)
        compare(driver.space(), "people")
        key(Qt.Key_2, Qt.ControlModifier)
        compare(driver.space(), "chat")
        // Stepping where no view takes the keyboard (a channel's composer would keep Alt+Down).
        driver.selectNothingIn("projects")
        key(Qt.Key_Down, Qt.AltModifier)
        compare(driver.space(), "projects")
        compare(driver.selectionKey(), "")  // the projects overview comes first
        key(Qt.Key_Down, Qt.AltModifier)
        compare(driver.selectionKey(), "project:p1")
        key(Qt.Key_BracketLeft, Qt.ControlModifier)
        compare(driver.selectionKey(), "")
        key(Qt.Key_BracketRight, Qt.ControlModifier)
        compare(driver.selectionKey(), "project:p1")
        key(Qt.Key_Up, Qt.AltModifier)
        compare(driver.selectionKey(), "")
        driver.selectNothingIn("chat")
        key(Qt.Key_N, Qt.ControlModifier)
        verify(driver.hasRequest())  // a new channel, in chat
        driver.clearRequest()
        driver.loadIssue("t1")
        key(Qt.Key_Backspace, Qt.ControlModifier)
        verify(driver.confirmingDelete())
    }

    function test_aFocusedFieldKeepsItsKeys() {
        driver.loadIssue("t1")
        const field = createTemporaryObject(fieldComponent, window.contentItem)
        field.forceActiveFocus()
        driver.typeTo(window, "hello world")
        compare(field.text, "hello world")
        key(Qt.Key_Backspace, Qt.ControlModifier)
        compare(field.text, "hello ")  // the word went, and no confirmation
        verify(!driver.confirmingDelete())
        key(Qt.Key_Down, Qt.AltModifier)
        compare(driver.selectionKey(), "issue:t1")  // no step in the sidebar
        // Chosen from the menu, the row types its key into the field too.
        ShellLogic.run("deleteTask")
        compare(field.text, "")
        verify(!driver.confirmingDelete())
        field.destroy()
        wait(0)
        key(Qt.Key_Backspace, Qt.ControlModifier)
        verify(driver.confirmingDelete())
    }

    function test_theOverlaysToggle() {
        key(Qt.Key_K, Qt.ControlModifier)
        verify(driver.commandMenuOpen())
        tryVerify(() => findChild(window.contentItem, "closeArea") !== null)
        key(Qt.Key_Slash, Qt.ControlModifier)  // the palette holds the window: nothing
        verify(!driver.shortcutsOpen())
        key(Qt.Key_K, Qt.ControlModifier)
        verify(!driver.commandMenuOpen())

        key(Qt.Key_Slash, Qt.ControlModifier)
        verify(driver.shortcutsOpen())
        tryVerify(() => findChild(window.contentItem, "shortcutsSheet") !== null)
        key(Qt.Key_K, Qt.ControlModifier)
        verify(!driver.commandMenuOpen())
        key(Qt.Key_Slash, Qt.ControlModifier)
        verify(!driver.shortcutsOpen())
    }

    function test_escapeClosesTheSheetAndTheNextStartsEmpty() {
        key(Qt.Key_Slash, Qt.ControlModifier)
        tryVerify(() => findChild(window.contentItem, "search") !== null)
        const search = findChild(window.contentItem, "search")
        search.forceActiveFocus()
        driver.typeTo(window, "call")
        compare(search.text, "call")
        tryVerify(() => !findChild(window.contentItem, "group.Create").visible)
        verify(findChild(window.contentItem, "group.Calls").visible)
        key(Qt.Key_Escape)
        verify(!driver.shortcutsOpen())
        tryVerify(() => findChild(window.contentItem, "shortcutsSheet") === null)
        key(Qt.Key_Slash, Qt.ControlModifier)
        tryVerify(() => findChild(window.contentItem, "search") !== null)
        compare(findChild(window.contentItem, "search").text, "")
        verify(findChild(window.contentItem, "group.Create").visible)
        key(Qt.Key_Slash, Qt.ControlModifier)
    }

    Component {
        id: plainMenu
        PopupMenu {
            id: made
            MenuItem { text: "One" }
            MenuSeparator {}
            // Rows made apart from the menu and added to it, as the bar's menus make theirs.
            Instantiator {
                model: ["Two"]
                delegate: MenuItem { required property string modelData; text: modelData }
                onObjectAdded: (index, object) => made.addItem(object)
            }
        }
    }

    // The bar and every menu take the theme, also one made before the theme changed.
    function test_menusFollowTheTheme() {
        const menu = createTemporaryObject(plainMenu, window.contentItem)
        for (const dark of [false, true, false]) {
            driver.setDark(dark)
            tryCompare(window.menuBar.background, "color", SessionCore.theme.window)
            menu.popup(100, 100)
            tryVerify(() => menu.opened)
            compare(menu.background.color, SessionCore.theme.modalSurface)
            compare(menu.itemAt(0).palette.windowText, SessionCore.theme.text)
            compare(menu.itemAt(2).palette.windowText, SessionCore.theme.text)
            menu.close()
            tryVerify(() => !menu.visible)
        }
    }

    // In the default window the sheet keeps its bottom inset and its groups scroll.
    function test_theSheetFitsTheWindowAndScrolls() {
        compare(window.height, 800)
        key(Qt.Key_Slash, Qt.ControlModifier)
        tryVerify(() => findChild(window.contentItem, "sheetBody") !== null)
        const sheet = findChild(window.contentItem, "shortcutsSheet")
        const body = findChild(sheet, "sheetBody")
        tryVerify(() => sheet.height > 0 && body.height > 0)
        const bottom = sheet.mapToItem(window.contentItem, 0, sheet.height).y
        verify(bottom <= window.contentItem.height - 24, "the sheet ends at " + bottom)
        verify(body.interactive, "the groups take more than the room")
        mouseWheel(body, body.width / 2, body.height / 2, 0, -240)
        tryVerify(() => body.contentY > 0)
        key(Qt.Key_Slash, Qt.ControlModifier)
        tryVerify(() => findChild(window.contentItem, "shortcutsSheet") === null)
    }

    // A menu closed with Escape while the pointer rests on its title leaves the bar closed: a
    // hover opens nothing, a click on a title opens its menu with its rows, and the keyboard is
    // back where it was.
    function test_aMenuOpensFullAfterEscape() {
        const bar = window.menuBar
        function titled(title) {
            for (let i = 0; i < bar.count; ++i)
                if (bar.menuAt(i).title === title)
                    return bar.itemAt(i)
            return null
        }
        function anyOpen() {
            for (let i = 0; i < bar.count; ++i)
                if (bar.menuAt(i).visible)
                    return bar.menuAt(i).title
            return ""
        }
        // A desktop pointer hovers the titles; the offscreen platform turns hover off.
        for (let i = 0; i < bar.count; ++i)
            bar.itemAt(i).hoverEnabled = true
        const field = createTemporaryObject(fieldComponent, window.contentItem)
        field.forceActiveFocus()
        const steps = [["Inbox", "Inbox"], ["Go", "Inbox"], ["Inbox", "Help"], ["Help", "Go"]]
        for (const [first, next] of steps) {
            const title = titled(first)
            mouseMove(title, 5, 5)
            mouseClick(title, 5, 5)
            tryVerify(() => title.menu.opened, 1000, first)
            mouseMove(title, 6, 6)  // the pointer back on the title
            key(Qt.Key_Escape)
            tryVerify(() => !title.menu.visible, 1000, first + " closes")
            verify(field.activeFocus, "the field has the keyboard again")

            const other = titled(next)
            mouseMove(other, 5, 5)
            wait(50)
            compare(anyOpen(), "", "a hover over " + next + " opens nothing")
            mouseClick(other, 5, 5)
            tryVerify(() => other.menu.opened, 1000, next + " opens")
            const menu = other.menu
            let shown = 0
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).visible && menu.itemAt(i).height > 0)
                    ++shown
            verify(shown > 0, next + " shows its rows")
            tryVerify(() => menu.contentItem.contentHeight > 0, 1000, next + " has a height")
            mouseMove(window.contentItem, 600, 500)
            key(Qt.Key_Escape)
            tryVerify(() => anyOpen() === "", 1000, next + " closes")
        }
    }
}
