import QtQuick
import QtQuick.Controls.Basic as C
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The members page in a list like the settings detail's: its header, the tables' rows, the
// owner's and one's own row, the tabs sharing one search, and the confirmations. With
// VUSK_SHARING_SHOTS set it also draws both tabs and both confirmations.
Item {
    id: testCase
    width: 1000
    height: 900
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Env.textScale: LayoutScale.value
        ModalHost { id: host; z: 2000 }
        ListView {
            id: list
            readonly property int column: Math.min(Kit.r(760), width - 2 * Kit.r(24))
            readonly property var pageItem: headerItem ? headerItem.pageItem : null
            readonly property bool lazy: !!pageItem && pageItem.lazyRow !== null
            readonly property var rows: lazy ? pageItem.lazyRows : null
            readonly property Component row: lazy ? pageItem.lazyRow : null
            // As the settings detail does: the tabs' rows and delegate change together, never
            // one table's rows in the other's delegate.
            function takeTable() {
                model = null
                delegate = row
                model = rows
            }
            onRowsChanged: Qt.callLater(takeTable)
            onRowChanged: Qt.callLater(takeTable)
            Component.onCompleted: takeTable()
            anchors.fill: parent
            header: Item {
                readonly property var pageItem: page
                width: list.width
                height: page.height + Kit.r(36)
                MembersSettings {
                    id: page
                    x: Math.max(Kit.r(24), (list.width - list.column) / 2)
                    y: Kit.r(36)
                    width: list.column
                }
            }
            footer: Loader {
                width: list.width
                sourceComponent: list.lazy ? list.pageItem.lazyFooter : null
            }
        }
    }
    QtObject { id: mainSlot; property var modal }

    TestCase {
        name: "MembersPage"
        when: windowShown
        function initTestCase() {
            ModalSlots.main = mainSlot
            verify(driver.settle())
            tryVerify(() => list.count > 0, 5000)
        }
        function cleanupTestCase() { ModalSlots.main = null }

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function row(name) {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                const face = item ? findChild(item, "memberItem") : null
                if (face && face.name === name) return item
            }
            return null
        }
        function page() { return list.pageItem }

        function test_rows() {
            const ada = row("Ada Lovelace")
            verify(ada)
            verify(findChild(ada, "memberItem").owner)
            verify(!findChild(ada, "roleField").visible)
            verify(!findChild(ada, "memberMenu").visible)
            verify(findChild(ada, "memberItem").isMe)
            const alan = row("Alan Turing")
            verify(alan)
            verify(findChild(alan, "roleField").visible)
            verify(findChild(alan, "memberMenu").visible)
            verify(!findChild(alan, "memberItem").isMe)
            verify(findChild(page(), "summary").text.indexOf(" people in ") > 0)
        }

        // The buttons over a drawn row: hovering the member menu's button lights its fill, and
        // a click on the role field opens its menu with the member's role ticked.
        function test_rowButtons() {
            const alan = row("Alan Turing")
            const face = findChild(alan, "memberItem")
            const more = findChild(alan, "memberMenu")
            mouseMove(more, more.width / 2, more.height / 2)
            tryVerify(() => face.moreLit)
            mouseMove(alan, 2, 2)
            tryVerify(() => !face.moreLit)
            const field = findChild(alan, "roleField")
            mouseClick(field)
            tryVerify(() => field.menu !== null && field.menu.opened)
            const menu = field.menu
            compare(menu.itemAt(1).text, "Member")
            verify(menu.itemAt(1).checked)
            verify(!menu.itemAt(0).checked)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
            // The member menu's removal asks first, naming the member.
            mouseClick(more)
            tryVerify(() => more.menu !== null && more.menu.opened)
            compare(more.menu.itemAt(0).text, "Copy email")
            verify(more.menu.itemAt(2).text.startsWith("Remove from "))
            more.menu.itemAt(2).triggered()
            tryVerify(() => page().removing !== null && page().removing.name === "Alan Turing")
            more.menu.close()
            page().removing = null
        }

        // One search for both tabs: switching keeps the text, which filters the other table.
        function test_tabsKeepQuery() {
            const input = findChild(page(), "searchInput")
            mouseClick(input)
            for (const c of "zzz") keyClick(c)
            tryCompare(list, "count", 0)
            tryVerify(() => list.footerItem.item && findChild(list.footerItem.item, "emptyLine").text === "No one matches \u201Czzz\u201D")
            page().tab = 1
            compare(input.text, "zzz")
            tryCompare(list, "count", 0)
            tryVerify(() => findChild(list.footerItem.item, "emptyLine").text === "No one matches \u201Czzz\u201D")
            input.text = ""
            input.textEdited()
            page().tab = 0
            tryVerify(() => list.count > 0)
        }

        // Cancelled confirmations send nothing.
        function test_cancelledConfirmations() {
            driver.mutations()
            page().removing = { userId: "x", name: "Alan" }
            tryVerify(() => findChild(host, "card") && findChild(host, "card").item !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => page().removing === null)
            page().resetting = true
            tryVerify(() => findChild(host, "card") && findChild(host, "card").item !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !page().resetting)
            wait(200)
            compare(driver.mutations(), 0)
        }

        function test_shots() {
            if (driver.shotsDir().length === 0) skip("no folder for the pictures")
            const dark = Theme.presets.find(t => t.isDark)
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    testCase.theme = t
                    driver.setScale(scale)
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    page().tab = 0
                    shot("members-" + tag)
                    page().tab = 1
                    shot("invited-" + tag)
                    page().tab = 0
                    page().removing = { userId: "x", name: "Alan" }
                    shot("remove-" + tag)
                    keyClick(Qt.Key_Escape)
                    tryVerify(() => page().removing === null)
                    page().resetting = true
                    shot("reset-" + tag)
                    keyClick(Qt.Key_Escape)
                    tryVerify(() => !page().resetting)
                }
            }
            testCase.theme = Theme.presets[0]
            driver.setScale(1.0)
        }
        function shot(name) {
            waitForRendering(frame)
            wait(300)
            verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
        }
    }
}
