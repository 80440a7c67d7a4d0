import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Chat

// Not a test of its own: draws the channel screen light and dark at 1.0 and 1.5, the hover bar,
// the editor, the composer with a chip and an away notice, the drop highlight and the thread
// beside and alone, into the folder VUSK_CHAT_SHOTS names.
TestCase {
    id: testCase
    name: "ChatShots"
    width: 1200
    height: 800
    visible: true
    when: windowShown

    property var theme: Theme.presets[0]
    property string channelId
    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }

    Rectangle {
        id: frame
        width: testCase.width
        height: testCase.height
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Loader { id: loader; anchors.fill: parent }
    }
    Component { id: screenComponent; ChannelView { screenId: testCase.channelId } }

    function shot(name) {
        waitForRendering(frame)
        wait(250)
        verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function fresh(name) {
        loader.sourceComponent = undefined
        testCase.channelId = driver.open(name)
        loader.sourceComponent = screenComponent
        waitForRendering(frame)
        return loader.item
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        const dark = Theme.presets.find(t => t.isDark)
        for (const scale of [1.0, 1.5]) {
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                driver.setScale(scale)
                fresh("design")
                shot("design-" + (t.isDark ? "dark" : "light") + "-" + scale)
            }
        }
        testCase.theme = Theme.presets[0]
        driver.setScale(1.0)
        let screen = fresh("design")
        mouseMove(frame, 5, 5)
        const row = screen.list.view.itemAtIndex(0)
        mouseMove(row, row.width / 2, row.height / 2)
        shot("hover-bar")
        screen.list.rows.startEdit(row.messageId)
        shot("editor")
        screen.list.rows.cancelEdit()
        screen = fresh("design")
        screen.composer.editor.load("Quick one for @Grace Hopper about [Card format](vusk://page/0190f000-0000-7000-8000-000000000001)")
        shot("composer-notice")
        screen = fresh("direct")
        shot("direct-away")
        screen.dropping = true
        shot("drop")
        screen.dropping = false
        screen = fresh("design")
        ChatState.openThread(screen.pane, driver.ids.threadRoot)
        shot("thread-beside")
        testCase.width = 700
        shot("thread-alone")
        testCase.width = 1200
    }
}
