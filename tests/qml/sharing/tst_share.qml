import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The share button and sheet over the demo workspace: a fresh sheet, the lock, the ask row of
// someone who is not an admin, the page's access menu (none for a guest), "Leave" and the
// "Remove" help. With VUSK_SHARING_SHOTS set it also draws the sheets.
Item {
    id: testCase
    width: 1000
    height: 900
    property var theme: Theme.presets[0]
    property bool showing: false
    property var props: ({})

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Env.textScale: LayoutScale.value
        ModalHost { id: host; z: 2000 }
        ShareButton {
            id: button
            x: 20
            y: 20
            kind: 0
            subjectId: driver.projectId()
            locked: true
        }
        ModalPresenter {
            id: presenter
            source: "qrc:/Vusk/Sharing/ShareSheet.qml"
            properties: testCase.props
            presented: testCase.showing
            onPresentedChanged: if (!presented) testCase.showing = false
        }
    }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        name: "ShareSheet"
        when: windowShown
        function initTestCase() { ModalSlots.main = mainSlot; verify(driver.settle()) }
        function cleanupTestCase() { ModalSlots.main = null }
        function cleanup() {
            testCase.showing = false
            button.open = false
            driver.setAdmin(true)
            driver.setGuest(false)
            wait(150)
        }

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function card() { return findChild(host, "card") ? findChild(host, "card").item : null }
        function open(props) {
            testCase.showing = false
            tryVerify(() => !card())
            testCase.props = props
            testCase.showing = true
            tryVerify(() => card() !== null)
            waitForRendering(frame)
            return card()
        }
        function rows(sheet) {
            const list = findChild(sheet, "peopleList")
            const out = []
            for (let i = 0; i < list.count; ++i) out.push(list.itemAtIndex(i))
            return out
        }

        // Each opening starts afresh: an empty query and "Copy link".
        function test_fromButton() {
            verify(findChild(button, "lock").visible)
            mouseClick(button)
            tryVerify(() => card() !== null)
            let sheet = card()
            compare(findChild(sheet, "shareSearch").text, "")
            compare(findChild(sheet, "copyLink").text, "Copy link")
            mouseClick(findChild(sheet, "copyLink"))
            compare(findChild(sheet, "copyLink").text, "Copied")
            findChild(sheet, "shareSearch").text = "abc"
            keyClick(Qt.Key_Escape)
            tryVerify(() => !button.open)
            mouseClick(button)
            tryVerify(() => card() !== null)
            sheet = card()
            compare(findChild(sheet, "shareSearch").text, "")
            compare(findChild(sheet, "copyLink").text, "Copy link")
            const role = findChild(sheet, "roleMenu")
            verify(role.visible)  // every project row has one
            // Its menu is made at the first click and opens under it.
            role.clicked()
            const choices = findChild(role, "roleChoices")
            tryVerify(() => choices.item !== null && choices.item.opened)
            choices.item.close()
            tryVerify(() => !choices.item.visible)
        }

        // Someone who is not an admin typing a new address sees only the ask row.
        function test_askRow() {
            driver.setAdmin(false)
            const sheet = open({ kind: 1, subjectId: driver.channelId("design") })
            const search = findChild(sheet, "shareSearch")
            search.forceActiveFocus()
            for (const c of "zed@example.org") keyClick(c)
            tryVerify(() => findChild(sheet, "emailRow").visible)
            verify(!findChild(sheet, "accessRow").visible)
            verify(!findChild(sheet, "people").visible)
            compare(findChild(sheet, "emailTitle").text, "zed@example.org isn't in Analytical Engines")
            mouseClick(findChild(sheet, "askButton"))
            tryVerify(() => findChild(sheet, "emailDetail").text === "Asked. We'll add Zed here once they join.")
            verify(!findChild(sheet, "askButton").visible)
        }

        // "Leave" only with a leave action, on the viewer's own row; "Remove" names the channel.
        function test_channelRows() {
            let sheet = open({ kind: 1, subjectId: driver.channelId("design"), hasLeave: true })
            tryVerify(() => rows(sheet).length > 0)
            const mine = rows(sheet).find(r => r.isMe)
            verify(findChild(mine, "leave").visible)
            compare(mine.help, "Leave #design")
            const guest = rows(sheet).find(r => r.isGuest)
            compare(guest.help, "Take " + guest.name + " out of #design")
            verify(findChild(guest, "remove").visible)
            sheet = open({ kind: 1, subjectId: driver.channelId("design") })
            tryVerify(() => rows(sheet).length > 0)
            compare(rows(sheet).find(r => r.isMe).end, 0)  // no leave action: nothing on one's own row
        }

        // A page of its own offers the two rules, to nobody who is a guest.
        function test_accessMenu() {
            const page = driver.openPage()
            verify(page.length > 0)
            let sheet = open({ kind: 2, subjectId: page })
            tryVerify(() => findChild(sheet, "accessRow").visible)
            const area = findChild(sheet, "accessMenuArea")
            verify(area.enabled)
            mouseClick(area)
            const menu = findChild(sheet, "accessRow").menu
            tryVerify(() => menu.opened)
            compare(menu.count, 2)
            compare(menu.itemAt(0).text, "Everyone in Analytical Engines")
            compare(menu.itemAt(1).text, "Only people added here")
            menu.close()
            driver.setGuest(true)
            tryVerify(() => !area.enabled)
        }

        function test_shots() {
            if (driver.shotsDir().length === 0) skip("no folder for the pictures")
            const dark = Theme.presets.find(t => t.isDark)
            const page = driver.openPage()
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    testCase.theme = t
                    driver.setScale(scale)
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    open({ kind: 0, subjectId: driver.projectId() })
                    shot("share-project-" + tag)
                    open({ kind: 1, subjectId: driver.channelId("general") })
                    shot("share-public-" + tag)
                    open({ kind: 1, subjectId: driver.channelId("design"), hasLeave: true })
                    shot("share-private-" + tag)
                    let sheet = open({ kind: 2, subjectId: page })
                    shot("share-page-" + tag)
                    findChild(sheet, "shareSearch").text = "new.person@example.org"
                    findChild(sheet, "shareSearch").textEdited()
                    shot("share-invite-" + tag)
                    driver.setAdmin(false)
                    shot("share-ask-" + tag)
                    driver.setAdmin(true)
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
