import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Shell

// The main view's presenters over the session core's fields, the delete confirmation and the huddle
// banner.
TestCase {
    name: "MainViewModals"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: mainViewComponent
        MainView {}
    }

    function initTestCase() {
        driver.registerRequestScreen("newChannel", Qt.resolvedUrl("TestSheet.qml"))
        driver.registerRequestScreen("newTask", Qt.resolvedUrl("TestSheet.qml"))
        driver.registerScreen("commandMenu", Qt.resolvedUrl("TestSheet.qml"))
        driver.registerScreen("huddleBanner", Qt.resolvedUrl("TestBanner.qml"))
    }

    function init() {
        driver.signIn("w1", 0)
        driver.clearRequest()
        driver.setCommandMenuOpen(false)
        driver.endHuddles()
    }

    function makeView() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 1000, height: 700 })
        waitForRendering(view)
        return view
    }
    function card(view) { return findChild(view, "card").item }

    function test_requestShowsItsSheetAndClosingClearsIt() {
        const view = makeView()
        driver.requestNewTask("p1")
        tryVerify(() => card(view) !== null)
        compare(card(view).item.case, "newTask")
        compare(card(view).item.projectId, "p1")
        compare(card(view).item.id, "task-p1")
        // The backdrop neither closes it nor lets the click through.
        mouseClick(view, 10, 690)
        verify(driver.hasRequest())
        mouseClick(findChild(card(view), "closeArea"))
        verify(!driver.hasRequest())
        tryVerify(() => card(view) === null)

        driver.requestNewChannel()
        tryVerify(() => card(view) !== null)
        compare(card(view).item.case, "newChannel")
        keyClick(Qt.Key_Escape)
        verify(!driver.hasRequest())
    }

    function test_fieldSetBeforeTheViewShowsIsPresentedAtOnce() {
        driver.requestNewChannel()
        const view = makeView()
        tryVerify(() => card(view) !== null)
        compare(card(view).item.case, "newChannel")
    }

    function test_aPaletteActionLeavesItsRequestShowingInEitherOrder_data() {
        return [{ tag: "raise first", raiseFirst: true }, { tag: "close first", raiseFirst: false }]
    }
    function test_aPaletteActionLeavesItsRequestShowingInEitherOrder(data) {
        const view = makeView()
        driver.setCommandMenuOpen(true)
        tryVerify(() => card(view) !== null)
        const palette = card(view)
        verify(palette.item === undefined)
        // The palette's action writes both fields; the palette's closing removes only its own.
        if (data.raiseFirst) {
            driver.requestNewChannel()
            driver.setCommandMenuOpen(false)
        } else {
            driver.setCommandMenuOpen(false)
            driver.requestNewChannel()
        }
        verify(driver.hasRequest())
        tryVerify(() => card(view) !== null && card(view) !== palette)
        compare(card(view).item.case, "newChannel")
    }

    function test_deleteConfirmationDeletesTheTaskItWasBuiltFor() {
        const view = makeView()
        driver.openIssueOf("i1", "p1")
        driver.confirmDeleting("i1", "DE-7")
        tryVerify(() => card(view) !== null)
        const dialog = card(view)
        compare(findChild(dialog, "title").text, "Delete DE-7?")
        compare(findChild(dialog, "message").text,
                "It's deleted for everyone. Its subtasks stay, without a parent.")
        compare(findChild(dialog, "actionButton").text, "Delete task")
        // Another task held meanwhile changes neither the shown texts nor what is deleted.
        driver.confirmDeleting("i2", "DE-8")
        compare(findChild(dialog, "title").text, "Delete DE-7?")
        mouseClick(findChild(dialog, "actionButton"))
        verify(!driver.confirmingDelete())
        compare(driver.selectionKey(), "project:p1")  // the open task i1 went
    }

    function test_cancelAndEscapeDeleteNothing_data() {
        return [{ tag: "cancel", escape: false }, { tag: "escape", escape: true }]
    }
    function test_cancelAndEscapeDeleteNothing(data) {
        const view = makeView()
        driver.openIssueOf("i1", "p1")
        driver.confirmDeleting("i1", "DE-7")
        tryVerify(() => card(view) !== null)
        if (data.escape) keyClick(Qt.Key_Escape)
        else mouseClick(findChild(card(view), "cancelButton"))
        verify(!driver.confirmingDelete())
        compare(driver.selectionKey(), "issue:i1")
        tryCompare(findChild(view, "card"), "item", null)
    }

    function test_aPaletteClosingItselfAfterRaisingARequestLeavesTheRequest() {
        const view = makeView()
        driver.setCommandMenuOpen(true)
        tryVerify(() => card(view) !== null)
        const palette = card(view)
        palette.raiseRequestThenClose()
        verify(!driver.commandMenuOpen(), "the palette's own close writes false")
        verify(driver.hasRequest(), "the sheet shown now stays")
        tryVerify(() => card(view) !== null && card(view) !== palette)
        compare(card(view).item.case, "newChannel")
    }

    function test_huddleBannerSlidesInAndOutKeepingItsCall() {
        LayoutScale.value = 1.0
        const view = makeView()
        const banner = findChild(view, "huddleBanner")
        verify(!banner.visible)
        driver.offerHuddle("h1", "#general")
        tryVerify(() => banner.item !== null)
        compare(banner.item.call.title, "#general")
        compare(banner.item.call.people, ["Ana", "Ben"])
        compare(banner.x, (1000 - 560) / 2)
        // It comes in over time, not at once.
        verify(banner.opacity < 1 && banner.y < 10, "entering: " + banner.opacity + " at " + banner.y)
        tryCompare(banner, "y", 10)
        tryCompare(banner, "opacity", 1)
        driver.endHuddles()
        verify(banner.visible && banner.y > -50, "leaving over time")
        compare(banner.item.call.id, "h1")  // still drawn while it leaves
        tryCompare(banner, "y", -50)
        tryVerify(() => !banner.visible)
    }

    function test_huddleGapFollowsTheScale() {
        LayoutScale.value = 2.0
        const view = makeView()
        driver.offerHuddle("h2", "Ana")
        const banner = findChild(view, "huddleBanner")
        tryCompare(banner, "y", 20)
        LayoutScale.value = 1.0
    }

    // A modal's backdrop dims the whole window, the offered huddle too, and takes its clicks.
    function test_theBackdropCoversTheHuddleBanner() {
        LayoutScale.value = 1.0
        const view = makeView()
        driver.offerHuddle("h3", "#general")
        const banner = findChild(view, "huddleBanner")
        tryCompare(banner, "opacity", 1)
        const at = banner.mapToItem(view, 20, banner.height / 2)
        const before = grabImage(view).pixel(at.x, at.y)
        driver.requestNewTask("p1")
        tryVerify(() => card(view) !== null)
        tryCompare(findChild(view, "backdrop"), "opacity", 1)
        wait(50)
        const after = grabImage(view).pixel(at.x, at.y)
        verify(!Qt.colorEqual(before, after), "dimmed: " + before + " then " + after)
        verify(view.childAt(at.x, at.y) !== banner, "the banner is under the backdrop")
        driver.clearRequest()
        driver.endHuddles()
    }
}
