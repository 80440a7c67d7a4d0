import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Chat

// Not a test of its own: draws the channel header's cases, the bell menu, the huddle bar, the
// live and ended call cards and a pop-out window, light and dark at 1.0 and 1.5, into the folder
// VUSK_CHAT_SHOTS names (the panels and the details sheet: tst_chat.qml, with the same folder).
Item {
    id: testCase
    width: 1200
    height: 800
    property var theme: Theme.presets[0]
    property string channelId

    Rectangle {
        id: frame
        width: testCase.width
        height: testCase.height
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
    }
    ModalHost { z: 2000 }
    Component { id: screenComponent; ChannelView { screenId: testCase.channelId; width: frame.width; height: frame.height } }

    TestCase {
    name: "HeaderShots"
    when: windowShown

    function findChild(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found) return found
        }
        return null
    }
    function shot(name, window) {
        waitForRendering(frame)
        wait(300)
        verify(driver.saveWindow(window ? window : testCase.Window.window,
                                 driver.shotsDir() + "/" + name + ".png"))
    }
    property var current
    function fresh(direct, header) {
        if (current) current.destroy()
        // "public" and "private" are #design made so; "status" the conversation with Alan.
        if (!direct) verify(driver.setDesignKind(header))
        testCase.channelId = driver.open(direct ? (header === "status" ? "alan" : "direct") : "design")
        verify(driver.setPins(3))
        current = createTemporaryObject(screenComponent, frame)
        waitForRendering(frame)
        return current
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        const dark = Theme.presets.find(t => t.isDark)
        for (const scale of [1.0, 1.5]) {
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                driver.setScale(scale)
                const tag = (t.isDark ? "dark" : "light") + "-" + scale
                fresh(false, "public")
                shot("public-huddle-cards-" + tag)
                fresh(false, "private")
                shot("private-" + tag)
                fresh(true, "")
                shot("direct-away-" + tag)
                fresh(true, "status")
                shot("direct-status-" + tag)
                const screen = fresh(false, "public")
                const bell = findChild(screen, "bellMenu")
                mouseClick(bell)
                shot("bell-menu-" + tag)
                keyClick(Qt.Key_Escape)
                wait(200)
            }
        }
        testCase.theme = Theme.presets[0]
        driver.setScale(1.0)
        const screen = fresh(false, "public")
        mouseClick(findChild(screen, "popOutButton"))
        const window = driver.chatWindow(driver.ids.design)
        verify(window)
        tryVerify(() => findChild(window.contentItem, "channelView") !== null)
        waitForRendering(window.contentItem)
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-window.png"))
        driver.closeChatWindows()
        verify(driver.setDesignKind("private"))
    }

    // The pop-out at its least width, its top row hovered, its newest row after the editor went,
    // and the pins panel with a single pin.
    function test_narrowShots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        testCase.theme = Theme.presets[0]
        driver.setScale(1.0)
        const screen = fresh(false, "public")
        verify(driver.setPins(1))
        mouseClick(findChild(screen, "popOutButton"))
        const window = driver.chatWindow(driver.ids.design)
        verify(window)
        tryVerify(() => findChild(window.contentItem, "channelView") !== null)
        window.width = 420
        const inside = findChild(window.contentItem, "channelView")
        tryVerify(() => inside.width === 420)
        waitForRendering(window.contentItem)
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-narrow.png"))
        const view = inside.list.view
        const top = view.itemAt(20, view.contentY + 2)
        verify(top)
        view.contentY = top.y
        waitForRendering(window.contentItem)
        const at = top.mapToItem(window.contentItem, 0, 0)
        mouseMove(window.contentItem, at.x + 100, at.y + top.height - 4)
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-hover-top.png"))
        const rows = inside.list.rows
        const id = driver.say("design", "ada", "A line to edit")
        tryVerify(() => view.itemAtIndex(0) && view.itemAtIndex(0).messageId === id)
        wait(300)
        rows.startEdit(id)
        waitForRendering(window.contentItem)
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-editing.png"))
        rows.finishEdit()
        waitForRendering(window.contentItem)
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-edited.png"))
        verify(driver.setPins(1))
        wait(300)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-pinned.png"))
        inside.showingPins = true
        tryVerify(() => findChild(window.contentItem, "pinsPanel") !== null || findChild(window, "pinsPanel") !== null)
        const panel = findChild(window.contentItem, "pinsPanel") || findChild(window, "pinsPanel")
        const unpin = findChild(panel, "unpin")
        verify(unpin)
        wait(300)
        mouseClick(unpin)
        wait(500)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-unpinned-panel.png"))
        inside.showingPins = false
        wait(500)
        verify(driver.saveWindow(window, driver.shotsDir() + "/popout-unpinned.png"))
        driver.closeChatWindows()
        verify(driver.setPins(1))
        screen.showingPins = true
        wait(300)
        shot("pins-panel-one")
        screen.showingPins = false
        wait(300)
        verify(driver.setDesignKind("private"))
    }
}
}
