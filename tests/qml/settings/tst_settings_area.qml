import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Settings

Item {
    id: root
    width: 1600
    height: 1000
    Env.textScale: LayoutScale.value

    Component {
        id: areaMaker
        Row {
            property alias sidebar: sidebar
            property alias detail: detail
            width: root.width
            height: root.height
            SettingsSidebar { id: sidebar; width: 244; height: parent.height }
            SettingsDetail { id: detail; width: parent.width - 244; height: parent.height }
        }
    }
    Component {
        id: fieldMaker
        SettingsField { fieldWidth: 280 }
    }

    TestCase {
        name: "SettingsArea"
        when: windowShown

        function init() {
            prefs.setAdmin(true)
            prefs.setPage("profile")
        }
        function cleanup() {
            LayoutScale.value = 1.0
            prefs.setPage("")
        }
        function make() {
            const area = createTemporaryObject(areaMaker, root)
            verify(area)
            return area
        }
        function pageItem(area) {
            const list = findChild(area.detail, "settingsList." + prefs.page())
            verify(list, prefs.page())
            return findChild(list, "settingsPage")
        }

        function test_detailFollowsThePage() {
            const area = make()
            for (const [page, view] of [["profile", "profileSettings"], ["account", "accountSettings"],
                                        ["notifications", "notificationsSettings"],
                                        ["general", "generalSettings"], ["statuses", "statusesSettings"],
                                        ["security", "securitySettings"], ["members", "membersSettings"],
                                        ["appearance", "appearanceSettings"], ["theme", "workspaceThemeSettings"]]) {
                prefs.setPage(page)
                tryVerify(() => findChild(area.detail, view) !== null, 2000, page)
            }
            // The page before is gone.
            verify(findChild(area.detail, "notificationsSettings") === null)
        }

        function test_memberRowsAreDimmedAndInert() {
            const area = make()
            prefs.setAdmin(false)
            const later = findChild(area.sidebar, "later.general")
            verify(later)
            compare(later.opacity, 0.45)
            verify(findChild(area.sidebar, "row.general") === null)
            verify(findChild(area.sidebar, "heading.Workspace \u00B7 admins"))
            mouseClick(later)
            compare(prefs.page(), "profile")
            mouseClick(findChild(area.sidebar, "row.account"))
            compare(prefs.page(), "account")
            // A role that changes while the area is open changes the rows in place.
            prefs.setAdmin(true)
            tryVerify(() => findChild(area.sidebar, "row.general") !== null)
            compare(prefs.page(), "account")
            mouseClick(findChild(area.sidebar, "row.general"))
            compare(prefs.page(), "general")
        }

        function test_columnWidths_data() {
            return [
                { tag: "profile 1.0", page: "profile", scale: 1.0, width: 660 },
                { tag: "security 1.0", page: "security", scale: 1.0, width: 760 },
                { tag: "account 1.5", page: "account", scale: 1.5, width: 990 },
                { tag: "appearance 1.5", page: "appearance", scale: 1.5, width: 1140 },
            ]
        }
        function test_columnWidths(data) {
            LayoutScale.value = data.scale
            const area = make()
            prefs.setPage(data.page)
            tryVerify(() => pageItem(area) !== null)
            compare(pageItem(area).width, data.width)
        }

        function test_fieldScales() {
            LayoutScale.value = 1.25
            const field = createTemporaryObject(fieldMaker, root)
            compare(field.width, 350)
            compare(field.height, 40)
            compare(findChild(field, "fieldFace").border.width, 1)
            compare(findChild(field, "focusRing").border.width, 5)
        }

        function test_signOutClosesTheArea() {
            const area = make()
            prefs.setPage("account")
            let button = null
            tryVerify(() => (button = findChild(area.detail, "signOut")) !== null)
            mouseClick(button)
            compare(prefs.page(), "")
        }
    }
}
