import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.People

// Not a test of its own: draws the people space with its pane, the filters, the zone popover,
// a row's menu, a narrow card, the profile modal (own, away and with a status), light and dark
// at 1.0 and 1.5, into the folder VUSK_PEOPLE_SHOTS names.
Item {
    id: testCase
    width: 1300
    height: 820
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        width: testCase.width
        height: testCase.height
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Env.textScale: LayoutScale.value
        Rectangle {
            id: side
            width: 240
            height: parent.height
            color: Env.theme.sidebar
            Env.foreground: Env.theme.sidebarText
            PeopleSidebar { width: parent.width }
        }
        Item {
            id: detail
            x: side.width + 1
            width: parent.width - x
            height: parent.height
        }
        ModalHost { id: host; z: 2000 }
        ModalPresenter {
            id: presenter
            source: "qrc:/Vusk/People/ProfileModal.qml"
            item: PeopleState.profileOpen
            onItemChanged: if (item === undefined) driver.closeProfile()
        }
    }
    QtObject { id: mainSlot; property var modal }
    Component { id: viewComponent; PeopleView { anchors.fill: parent } }

    TestCase {
        name: "PeopleShots"
        when: windowShown
        function initTestCase() { ModalSlots.main = mainSlot }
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
        function shot(name) {
            waitForRendering(frame)
            wait(250)
            verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
        }
        property var view
        function fresh() {
            if (view) view.destroy()
            view = createTemporaryObject(viewComponent, detail)
            waitForRendering(frame)
            return view
        }

        function test_shots() {
            if (driver.shotsDir().length === 0) skip("no folder for the pictures")
            verify(driver.settle())
            driver.openPeople()
            const dark = Theme.presets.find(t => t.isDark)
            for (const scale of [1.0, 1.5]) {
                for (const t of [Theme.presets[0], dark]) {
                    testCase.theme = t
                    driver.setScale(scale)
                    const tag = (t.isDark ? "dark" : "light") + "-" + scale
                    PeopleState.chooseFilter(0)
                    PeopleState.select(driver.userId("Alan Turing"))
                    const v = fresh()
                    shot("space-" + tag)
                    PeopleState.select(driver.userId("Grace Hopper"))
                    shot("space-away-" + tag)
                    PeopleState.select(driver.userId("Henrietta Leavitt"))
                    shot("space-status-" + tag)
                    const pane = findChild(v, "profilePane")
                    pane.logic.adjust(-400)
                    shot("space-narrow-" + tag)
                    pane.logic.adjust(60)
                    PeopleState.chooseFilter(2)
                    shot("filter-away-" + tag)
                    PeopleState.chooseFilter(3)
                    v.list.query = "zz"
                    shot("filter-empty-" + tag)
                    v.list.query = ""
                    mouseClick(findChild(v, "zoneButton"))
                    shot("zones-" + tag)
                    keyClick(Qt.Key_Escape)
                    wait(200)
                    const rows = findChild(v, "rows")
                    mouseClick(rows, 100, 30, Qt.RightButton)
                    shot("row-menu-" + tag)
                    keyClick(Qt.Key_Escape)
                    wait(200)
                    PeopleState.chooseFilter(0)
                    for (const who of ["Ada Lovelace", "Grace Hopper", "Mary Somerville"]) {
                        PeopleState.openProfile(driver.userId(who))
                        shot("modal-" + who.split(" ")[0].toLowerCase() + "-" + tag)
                        keyClick(Qt.Key_Escape)
                        wait(300)
                    }
                }
            }
            testCase.theme = Theme.presets[0]
            driver.setScale(1.0)
        }
    }
}
