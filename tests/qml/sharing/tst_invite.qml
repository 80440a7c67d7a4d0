import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The invite sheet over the demo workspace: how it opens, the guest's access field and picker,
// a refused send and the join link. With VUSK_SHARING_SHOTS set it also draws the sheet light
// and dark at 1.0 and 1.5.
Item {
    id: testCase
    width: 1000
    height: 900
    property var theme: Theme.presets[0]
    property bool showing: false

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Env.textScale: LayoutScale.value
        ModalHost { id: host; z: 2000 }
        ModalPresenter {
            id: presenter
            source: "qrc:/Vusk/Sharing/InviteSheet.qml"
            presented: testCase.showing
            onPresentedChanged: if (!presented) testCase.showing = false
        }
    }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        name: "InviteSheet"
        when: windowShown
        function initTestCase() { ModalSlots.main = mainSlot; verify(driver.settle()) }
        function cleanupTestCase() { ModalSlots.main = null }
        function cleanup() { testCase.showing = false; wait(150) }

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function open() {
            testCase.showing = false
            tryVerify(() => !findChild(host, "card") || !findChild(host, "card").item)
            testCase.showing = true
            tryVerify(() => findChild(host, "card") && findChild(host, "card").item !== null)
            waitForRendering(frame)
            return findChild(host, "card").item
        }
        function overlay() { return testCase.Window.window.contentItem }
        function type(text) { for (const c of text) keyClick(c) }
        function hasChip(sheet, email) { return findChild(sheet, "chips").indexOf(email) >= 0 }

        function test_opens() {
            driver.setError("an earlier failure")
            const sheet = open()
            const input = findChild(sheet, "addressInput")
            tryVerify(() => input.activeFocus)
            verify(findChild(sheet, "role.Member").selected)
            verify(!findChild(sheet, "guestAccess").visible)
            compare(findChild(sheet, "primaryButton").text, "Send invite")
            verify(!findChild(sheet, "primaryButton").enabled)
            compare(findChild(sheet, "copyJoinLink").text, "Copy join link")
            verify(!findChild(sheet, "errorLine").visible)  // opening clears the banner
            type("ada.b@example.org")
            verify(findChild(sheet, "primaryButton").enabled)
            keyClick(Qt.Key_Return)
            compare(input.text, "")
            verify(hasChip(sheet, "ada.b@example.org"))
            keyClick(Qt.Key_Backspace)
            tryVerify(() => !hasChip(sheet, "ada.b@example.org"))
            type("c@example.org d@example.org ")
            tryVerify(() => hasChip(sheet, "d@example.org"))
            waitForRendering(sheet)
            const chips = findChild(sheet, "chips")
            const remove = chips.removeRect(chips.indexOf("c@example.org"))
            mouseMove(chips, remove.x + remove.width / 2, remove.y + remove.height / 2)
            tryCompare(chips, "hoveredRemove", chips.indexOf("c@example.org"))
            mouseClick(chips, remove.x + remove.width / 2, remove.y + remove.height / 2)
            tryVerify(() => !hasChip(sheet, "c@example.org"))
            verify(hasChip(sheet, "d@example.org"))
            verify(input.activeFocus)
        }

        // "Guest" asks for a target; "Member" hides the field and keeps the targets; a second
        // pick of one target unticks it.
        function test_guestAccess() {
            const sheet = open()
            type("g@example.org")
            mouseClick(findChild(sheet, "role.Guest"))
            verify(findChild(sheet, "guestAccess").visible)
            verify(!findChild(sheet, "primaryButton").enabled)
            mouseClick(findChild(sheet, "addAccess"))
            let picker = null
            tryVerify(() => (picker = findChild(overlay(), "accessPicker")) !== null)
            const first = picker.options[0].id
            picker.pick(first)
            compare(picker.selected.length, 1)
            verify(findChild(sheet, "primaryButton").enabled)
            picker.pick(picker.options[1].id)
            picker.pick(picker.options[1].id)
            compare(picker.selected, [first])
            keyClick(Qt.Key_Escape)
            mouseClick(findChild(sheet, "role.Member"))
            verify(!findChild(sheet, "guestAccess").visible)
            verify(findChild(sheet, "primaryButton").enabled)
            mouseClick(findChild(sheet, "role.Guest"))
            verify(findChild(sheet, "primaryButton").enabled)
        }

        // A refused send keeps the sheet with its chips and shows the text in red.
        function test_refusedSend() {
            const sheet = open()
            type("x@example.org y@example.org ")
            driver.failNextMutation()
            const before = driver.membersVersion()
            mouseClick(findChild(sheet, "primaryButton"))
            tryVerify(() => findChild(sheet, "errorLine").visible)
            verify(testCase.showing)
            compare(findChild(sheet, "primaryButton").text, "Send 2 invites")
            compare(driver.membersVersion(), before)
            mouseClick(findChild(sheet, "primaryButton"))
            tryVerify(() => !testCase.showing)
            compare(driver.membersVersion(), before + 1)
        }

        function test_copyJoinLink() {
            const sheet = open()
            mouseClick(findChild(sheet, "copyJoinLink"))
            tryCompare(findChild(sheet, "copyJoinLink"), "text", "Copied")
        }

        function test_shots() {
            if (driver.shotsDir().length === 0) skip("no folder for the pictures")
            const dark = Theme.presets.find(t => t.isDark)
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    testCase.theme = t
                    driver.setScale(scale)
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    let sheet = open()
                    shot("invite-empty-" + tag)
                    type("grace.h@example.org, charles@example.org, katherine.johnson@example.org, "
                         + "al@example.org, dorothy.vaughan@example.org ada@example")
                    mouseClick(findChild(sheet, "role.Guest"))
                    mouseClick(findChild(sheet, "addAccess"))
                    let picker = null
                    tryVerify(() => (picker = findChild(overlay(), "accessPicker")) !== null)
                    picker.pick(picker.options[0].id)
                    picker.pick(picker.options[3].id)
                    shot("invite-picker-" + tag)
                    keyClick(Qt.Key_Escape)
                    driver.setError("The server refused the invitation.")
                    shot("invite-error-" + tag)
                    driver.setError("")
                    testCase.showing = false
                    wait(150)
                }
            }
            testCase.theme = Theme.presets[0]
            driver.setScale(1.0)
        }
        function shot(name) {
            waitForRendering(frame)
            wait(250)
            verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
        }
    }
}
