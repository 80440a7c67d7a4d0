import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Shell

// The command menu in the main window: hover and click, the selection kept in view, a sub-list
// in and back, Escape, and the sidebar's "Message someone", which opens it on its people.
TestCase {
    name: "CommandMenu"
    when: windowShown

    property var window: null

    function initTestCase() {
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
        driver.fillMembers(3)
        driver.setCommandMenuOpen(false)
        driver.clearRequest()
        tryVerify(() => menu() === null)
        window.contentItem.forceActiveFocus()
    }

    function key(k, mods) { driver.keyTo(window, k, mods === undefined ? Qt.NoModifier : mods) }
    function menu() { return findChild(window.contentItem, "commandMenu") }
    function opened() {
        key(Qt.Key_K, Qt.ControlModifier)
        tryVerify(() => menu() !== null && menu().width > 0)
        return menu()
    }
    function row(id) { return findChild(menu(), "row." + id) }
    function shot(name) {
        const done = { ok: false }
        findChild(window.contentItem, "mainView").grabToImage(result => { done.ok = driver.save(result, name) })
        tryVerify(() => done.ok, 5000, "screenshot " + name)
    }

    function test_hoverSelectsAndClickRuns() {
        const m = opened()
        tryVerify(() => row("theme") !== null)
        const theme = row("theme")
        // A row that comes under a pointer at rest is not selected; a move over it is.
        mouseMove(theme, theme.width / 2, theme.height / 2)
        wait(50)
        verify(!theme.on)
        mouseMove(theme, theme.width / 2 + 4, theme.height / 2)
        tryVerify(() => theme.on)
        compare(m.state_.hints[1].label, "to open")
        // Leaving the list keeps the highlight.
        mouseMove(window.contentItem, 5, 5)
        verify(theme.on)
        mouseClick(theme)
        tryCompare(m.state_, "placeholder", "Pick a theme\u2026")
        compare(findChild(m, "placeholder").text, "Pick a theme\u2026")
        shot("palette-theme")
        key(Qt.Key_Backspace)
        tryCompare(m.state_, "placeholder", "Search or jump to\u2026")
        compare(m.state_.selected, 0)
        key(Qt.Key_Escape)
        verify(!driver.commandMenuOpen())
        tryVerify(() => menu() === null)
    }

    function test_typingFiltersAndNothingMatches() {
        const m = opened()
        const field = findChild(m, "search")
        verify(field.activeFocus)
        driver.typeTo(window, "zz ")
        tryCompare(m.state_, "count", 0)
        const nothing = findChild(m, "nothing")
        verify(nothing.visible)
        compare(nothing.text, "Nothing matches \u201Czz \u201D")
        shot("palette-nothing")
        key(Qt.Key_Escape)
    }

    function test_theSelectionStaysInView() {
        driver.fillMembers(40)
        driver.openPeople()
        tryVerify(() => menu() !== null && menu().width > 0)
        verify(!driver.startsInPeople())  // taken by this opening
        const m = menu()
        const list = findChild(m, "list")
        compare(list.height, Kit.r(440))
        compare(list.contentY, list.originY)  // opening scrolls nothing
        for (let i = 0; i < 30; ++i) key(Qt.Key_Down)
        compare(m.state_.selected, 30)
        const selected = row("dm:u31")
        verify(selected !== null, "rows " + list.count + " first " + m.state_.rows.get(0))
        // The list may lay out the rows it scrolled past in a later frame than the key's.
        const inView = () => {
            const y = selected.mapToItem(list, 0, 0).y
            return y >= 0 && y + selected.height <= list.height
        }
        tryVerify(inView, 2000, "row at " + selected.mapToItem(list, 0, 0).y)
        key(Qt.Key_Up, Qt.NoModifier)
        key(Qt.Key_Tab)  // picks the selected person
        tryCompare(m.state_.chips, "length", 2)
        compare(m.state_.chips[1].title, "Person 130")
        shot("palette-people")
        key(Qt.Key_Escape)
        verify(!driver.commandMenuOpen())
    }

    function test_messageSomeoneOpensThePeople() {
        driver.fillMembers(3)
        let target = null
        tryVerify(() => {
            const find = item => {
                if (item.text === "Message someone") return item
                for (let i = 0; i < item.children.length; ++i) {
                    const f = find(item.children[i])
                    if (f) return f
                }
                return null
            }
            target = find(window.contentItem)
            return target !== null
        })
        mouseClick(target)
        tryVerify(() => menu() !== null && menu().width > 0)
        compare(menu().state_.placeholder, "Add people\u2026")
        compare(menu().state_.count, 3)
        key(Qt.Key_Escape)
        tryVerify(() => menu() === null)
        opened()
        compare(menu().state_.placeholder, "Search or jump to\u2026")
        key(Qt.Key_Escape)
    }
}
