import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The project's screen against the local server: its layouts and the star, which follows the
// sidebar once the core has toggled the favourite.
TestCase {
    id: test
    name: "TaskScreen"
    visible: true
    when: windowShown
    width: 1400
    height: 900

    Component { id: screenComponent; ProjectView { width: 1400; height: 900 } }

    function named(root, name) {
        if (!root) return null
        if (root.objectName === name) return root
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = named(kids[i], name)
            if (found) return found
        }
        if (root.contentItem && root.contentItem !== root) return named(root.contentItem, name)
        return null
    }

    // The item once its view has made it.
    function made(root, name) {
        tryVerify(() => named(root, name) !== null, 5000, name)
        return named(root, name)
    }

    // A pointer drag from the middle of one item to a point of another, in small steps.
    function drag(from, to, tx, ty) {
        const p = from.mapToItem(test, from.width / 2, from.height / 2)
        const q = to.mapToItem(test, tx === undefined ? to.width / 2 : tx,
                               ty === undefined ? to.height / 2 : ty)
        mousePress(test, p.x, p.y)
        for (let i = 1; i <= 12; ++i)
            mouseMove(test, p.x + (q.x - p.x) * i / 12, p.y + (q.y - p.y) * i / 12, 10)
        mouseRelease(test, q.x, q.y)
    }

    // Exactly n mutation requests since the last look.
    function sent(n) {
        if (n > 0) tryVerify(() => driver.mutationCount() >= n, 5000)
        wait(250)
        compare(driver.mutationCount(), n)
        driver.mutations()
    }

    function init() {
        driver.openProject(driver.boardProject())
        tryVerify(() => driver.taskId("Cast the mill's gears").length > 0)
        driver.mutations()
    }

    function test_screen() {
        const screen = createTemporaryObject(screenComponent, test, { screenId: driver.boardProject() })
        AppModel.projects.setTab(1)
        driver.setLayout(0)
        tryVerify(() => named(screen, "list") !== null)
        driver.setLayout(1)
        tryVerify(() => named(screen, "board") !== null)
        const star = named(screen, "star")
        waitForRendering(screen)
        const was = star.on
        compare(star.Accessible.name, was ? "Remove from Favorites" : "Add to Favorites")
        mouseClick(star)
        tryCompare(star, "on", !was, 5000)
        sent(1)
        waitForRendering(screen)
        mouseClick(star)
        tryCompare(star, "on", was, 5000)
        sent(1)
        driver.setLayout(0)
    }
}
