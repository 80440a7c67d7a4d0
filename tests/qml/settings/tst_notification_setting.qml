import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Settings

Item {
    id: root
    width: 480
    height: 400

    Component {
        id: blockMaker
        NotificationSetting { width: 400 }
    }

    TestCase {
        name: "NotificationSetting"
        when: windowShown

        function init() {
            prefs.remove("notify.enabled")
            prefs.remove("notify.sound")
        }
        function make(properties) {
            const block = createTemporaryObject(blockMaker, root, properties || {})
            verify(block)
            return block
        }
        function part(block, name) {
            const found = findChild(block, name)
            verify(found, name)
            return found
        }

        function test_nothingStoredShowsBothOnAndTheTestEnabled() {
            const b = make()
            verify(part(b, "showSwitch").checked)
            verify(part(b, "soundSwitch").checked)
            verify(part(b, "soundSwitch").enabled)
            verify(part(b, "testButton").enabled)
            compare(part(b, "heading").text, "Notifications")
            compare(part(b, "showSwitch").text, "Show notifications")
            compare(part(b, "soundSwitch").text, "Play a sound")
            compare(part(b, "explanation").text, "By default you hear about DMs, @mentions and "
                    + "replies in your threads. Change it per channel from the bell in its header.")
            compare(part(b, "testButton").text, "Send a test notification")
        }

        function test_turningShowOffDisablesSoundAndTestAndStores() {
            const b = make()
            mouseClick(part(b, "showSwitch"))
            verify(!part(b, "showSwitch").checked)
            verify(!part(b, "soundSwitch").enabled)
            verify(!part(b, "testButton").enabled)
            compare(prefs.flag("notify.enabled"), false)
            compare(prefs.flag("notify.sound"), undefined)
            mouseClick(part(b, "showSwitch"))
            compare(prefs.flag("notify.enabled"), true)
            verify(part(b, "testButton").enabled)
            mouseClick(part(b, "soundSwitch"))
            compare(prefs.flag("notify.sound"), false)
            verify(!prefs.asked())
        }

        function test_valuesStoredElsewhereShowWhenTheBlockIsNextShown() {
            const b = make()
            prefs.setFlag("notify.enabled", false)
            prefs.setFlag("notify.sound", false)
            verify(part(b, "showSwitch").checked)  // read only when it comes on screen
            b.visible = false
            b.visible = true
            verify(!part(b, "showSwitch").checked)
            verify(!part(b, "soundSwitch").checked)
            const fresh = make()
            verify(!part(fresh, "showSwitch").checked)
            verify(!part(fresh, "testButton").enabled)
        }

        function test_theSummaryLineIsAbsentUntilItsFirstAnswer() {
            const b = make({ visible: false })
            const line = part(b, "summary")
            compare(line.text, "")
            b.visible = true
            verify(line.text.length > 0)
            compare(line.text, prefs.summary())
            verify(line.visible)
            compare(line.textFormat, Text.PlainText)
        }

        function test_sizesAndColours() {
            const b = make()
            compare(b.spacing, 8)
            const heading = part(b, "heading")
            compare(heading.font.pixelSize, 16)
            compare(heading.font.weight, Font.DemiBold)
            compare(heading.bottomPadding, 4)
            const explanation = part(b, "explanation")
            compare(explanation.font.pixelSize, 12)
            verify(Qt.colorEqual(explanation.color, Env.theme.muted))
            verify(Qt.colorEqual(part(b, "summary").color, Env.theme.muted))
            compare(part(b, "summary").font.pixelSize, 12)
            compare(part(b, "showSwitch").contentItem.font.pixelSize, 13)
            compare(part(b, "showSwitch").contentItem.font.weight, Font.Normal)
        }
    }
}
