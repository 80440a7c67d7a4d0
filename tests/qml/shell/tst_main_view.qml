import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Shell

TestCase {
    name: "MainView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: mainViewComponent
        MainView {}
    }

    function init() {
        driver.signIn("w1", 0)
        driver.clearError()
    }

    function test_buildInfoIsAVersion() {
        verify(/^\d+\.\d+\.\d+$/.test(BuildInfo.version), "version is major.minor.patch")
    }

    function test_railSidebarAndDetailAtScaleOne() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        waitForRendering(view)
        compare(findChild(view, "rail").width, 68)
        compare(findChild(view, "sidebar").width, 244)
        compare(findChild(view, "divider").width, 1)
        const detail = findChild(view, "detail")
        compare(detail.x + detail.parent.x, 68 + 244 + 1)
        compare(detail.width, 1000 - 313)
        // The rail and the sidebar are the sidebar feature's views, found by their typed keys.
        verify(findChild(view, "spaceRail") !== null)
        verify(findChild(view, "sidebarView") !== null)
    }

    function test_detailRowsRebuildScreens() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        driver.selectNothingIn("chat")
        tryVerify(() => findChild(view, "screen.emptyChat") !== null)
        const empty = findChild(view, "screen.emptyChat")
        compare(empty.item.title, "Nothing open")
        compare(empty.item.message, "Pick a channel or a person in the sidebar.")
        driver.selectNothingIn("docs")
        tryVerify(() => findChild(view, "screen.emptyDocs") !== null)
        compare(findChild(view, "screen.emptyDocs").item.message, "Make the first page with Ctrl+N.")

        // Two channels keep one screen; two tasks get a fresh one each.
        driver.selectChannel("c1")
        tryVerify(() => findChild(view, "screen.channel") !== null)
        const channel = findChild(view, "screen.channel")
        driver.selectChannel("c2")
        compare(findChild(view, "screen.channel"), channel)
        compare(ShellLogic.detailId, "c2")
        driver.selectIssue("i1")
        tryVerify(() => findChild(view, "screen.issue") !== null)
        const first = findChild(view, "screen.issue")
        driver.selectIssue("i2")
        tryVerify(() => findChild(view, "screen.issue") !== first)
    }

    function test_aBuiltScreenFollowsTheSelectionsId() {
        driver.registerDetailScreen("channel", Qt.resolvedUrl("TestScreen.qml"))
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        driver.selectChannel("c1")
        tryVerify(() => findChild(view, "screen.channel") !== null)
        const screen = findChild(view, "screen.channel").item
        compare(screen.screenId, "c1")
        driver.selectChannel("c2")
        compare(findChild(view, "screen.channel").item, screen)
        compare(screen.screenId, "c2")
    }

    function test_bannerShowsPlainTextAndClearsOnClick() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        const banner = findChild(view, "errorBanner")
        verify(!banner.visible)
        driver.setError("<b>Failed</b> to send")
        tryVerify(() => banner.visible)
        const label = findChild(banner, "errorText")
        compare(label.text, "<b>Failed</b> to send")
        compare(label.textFormat, Text.PlainText)
        const detail = findChild(view, "detail")
        compare(banner.y + banner.height, detail.height)  // along the bottom edge
        // The screen ends where the banner starts, so the banner covers none of it.
        const screen = findChild(view, "screen." + ShellLogic.detailRow)
        compare(screen.height, banner.y)
        mouseClick(banner)
        verify(!driver.hasError())
        verify(!banner.visible)
        compare(screen.height, detail.height)

        driver.setError("")  // an empty message is a strip of padding
        tryVerify(() => banner.visible)
        compare(banner.height, 20)
        mouseClick(banner)
        verify(!banner.visible)
    }

    // The settings take the sidebar's column and the detail's place, and a failure shows over them.
    function test_settingsColumnsAndTheirBanner() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        driver.openSettings()
        tryVerify(() => findChild(view, "settingsSidebarView") !== null)
        tryVerify(() => findChild(view, "profileSettings") !== null)
        verify(!findChild(view, "detail").visible)
        const banner = findChild(view, "settingsBanner")
        verify(!banner.visible)
        driver.setError("Display name cannot be empty")
        tryVerify(() => banner.visible)
        compare(findChild(banner, "errorText").text, "Display name cannot be empty")
        const pages = findChild(view, "settingsPages")
        compare(pages.height, banner.y)
        mouseClick(banner)
        verify(!driver.hasError())
        driver.closeSettings()
        tryVerify(() => findChild(view, "settingsSidebarView") === null)
        verify(!banner.visible)
    }

    function test_rootRowsRebuildAndSettingsFollowsTheMainView() {
        const component = Qt.createComponent("qrc:/Vusk/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = createTemporaryObject(component, this)
        verify(window !== null)
        tryVerify(() => findChild(window.contentItem, "root.main") !== null)
        // The menu makes its items when it first opens.
        const menu = findChild(window.menuBar, "vuskMenu")
        compare(findChild(window.menuBar, "command.settings"), null)
        menu.open()
        tryVerify(() => findChild(window.menuBar, "command.settings") !== null)
        menu.close()
        const settings = findChild(window.menuBar, "command.settings")
        verify(settings.enabled)
        // One set of application-wide shortcuts serves every window, this test's too.
        keyClick(Qt.Key_Comma, Qt.ControlModifier)
        tryVerify(() => ShellLogic.settingsOpen)
        driver.closeSettings()

        driver.signIn("w2", 3)
        tryVerify(() => findChild(window.contentItem, "root.setup") !== null)
        compare(ShellLogic.rootKey, "setup:w2")
        compare(ShellLogic.setupStep, 3)
        const setup = findChild(window.contentItem, "root.setup")
        driver.signIn("w3", 2)
        tryVerify(() => ShellLogic.rootKey === "setup:w3")
        tryVerify(() => findChild(window.contentItem, "root.setup") !== setup)
        tryVerify(() => !findChild(window.menuBar, "command.settings").enabled)

        driver.signOut()
        tryVerify(() => findChild(window.contentItem, "root.signIn") !== null)
        tryVerify(() => !findChild(window.menuBar, "command.signOut").visible)  // hidden signed out
        verify(!findChild(window.menuBar, "command.settings").enabled)
    }
}
