import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Projects

// The projects overview against the local server's forty projects: the header in each layout,
// the filter popover staying open while ticked, the order popover closing on a pick, folding a
// group, the add buttons' starting status, opening a project from a row and from its peek. With
// VUSK_PROJECTS_SHOTS naming a folder it also draws the pictures.
TestCase {
    id: testCase
    name: "ProjectsOverview"
    width: 1400
    height: 900
    visible: true
    when: windowShown
    property var theme: Theme.presets[0]

    Rectangle {
        id: frame
        width: testCase.width
        height: testCase.height
        color: Env.theme.window
        Env.theme: testCase.theme
        Env.foreground: Env.theme.text
        Loader { id: loader; anchors.fill: parent }
    }
    Component { id: screen; ProjectsOverview {} }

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
    function all(root, name, out) {
        out = out || []
        if (!root) return out
        if (root.objectName === name) out.push(root)
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) all(kids[i], name, out)
        if (root.contentItem && root.contentItem !== root) all(root.contentItem, name, out)
        return out
    }
    // A row on screen (the list also keeps rows made ahead and rows put aside for reuse).
    function shownRow(test) {
        return all(named(loader.item, "lines"), "projectRow").find(r => {
            const y = r.mapToItem(frame, 0, 0).y
            return r.visible && r.parent.visible && y > 0 && y < frame.height - r.height && test(r)
        })
    }
    function overlay() { return loader.item.Window.window.contentItem }
    function open() {
        driver.openProjects()
        loader.sourceComponent = undefined
        loader.sourceComponent = screen
        tryVerify(() => loader.item.model.shownCount >= 40, 5000)
        waitForRendering(frame)
    }
    function shot(name) {
        waitForRendering(frame)
        wait(300)
        verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function init() {
        open()
        overviewLogic().setLayout(0)
        overviewLogic().clearFilters()
        overviewLogic().setTab(0)
        // The pointer rests on the title, away from every row.
        mouseMove(frame, 60, 20)
    }
    function cleanup() { loader.sourceComponent = undefined }
    function overviewLogic() { return loader.item.model }

    function test_headerPerLayout() {
        const tabs = named(loader.item, "projectTabs")
        verify(tabs.visible)
        const header = named(loader.item, "projectsHeader")
        const listHeight = header.height
        mouseClick(named(loader.item, "layoutTimeline"))
        compare(overviewLogic().layout, 2)
        verify(!tabs.visible)
        // The tab strip goes and the bottom padding comes: 14 more below the title row.
        tryVerify(() => header.height < listHeight)
        mouseClick(named(loader.item, "layoutList"))
        verify(tabs.visible)
    }

    // The column titles that take room, in order.
    function titlesShown() {
        const columns = named(loader.item, "columns")
        const out = []
        for (let i = 0; i < 6; ++i) {
            const cell = named(columns, "cell" + i)
            const kids = cell ? cell.children : []
            for (let k = 0; k < kids.length; ++k)
                if (kids[k].text !== undefined && kids[k].visible && kids[k].width > 0) out.push(kids[k].text)
        }
        return out
    }
    function test_columnTitlesGiveWay() {
        compare(titlesShown(), ["Name", "Health", "Lead", "Target", "Progress", "Next milestone"])
        testCase.width = 600
        tryCompare(named(loader.item, "projectsList"), "dropped", 2)
        compare(titlesShown(), ["Name", "Health", "Lead", "Target"])
        testCase.width = 1400
        tryCompare(named(loader.item, "projectsList"), "dropped", 0)
    }

    // A visible text of the window's overlay reading `text` (where tooltips show).
    function shownTip(text) {
        const look = item => {
            if (!item || !item.visible) return false
            if (item.text === text && item.width > 0) return true
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) if (look(kids[i])) return true
            return item.contentItem && item.contentItem !== item && look(item.contentItem)
        }
        return look(overlay())
    }

    // The parts of a drawn row that speak or show a tip stand on what the row draws: in their
    // column under its title, the star after the name, each with its name and its tooltip.
    function test_rowPartsOverTheirCells() {
        const lines = named(loader.item, "lines")
        tryVerify(() => all(lines, "projectRow").length > 0)
        const columns = named(loader.item, "columns")
        const xOf = item => Math.round(item.mapToItem(frame, 0, 0).x)
        const starred = shownRow(r => r.line.favorite)
        verify(starred)
        const star = named(starred, "favorite")
        compare(star.Accessible.name, "Favorite")
        verify(star.width > 0 && xOf(star) > xOf(named(columns, "cell0")) + Kit.r(20))
        verify(xOf(star) + star.width < xOf(named(columns, "cell1")))

        const row = shownRow(r => r.line.target.length > 0 && r.line.leadName.length > 0
                                  && r.line.milestone.length > 0 && r.line.hasProgress)
        verify(row)
        const parts = [
            { name: "health", cell: 1, said: row.line.stale && row.line.health === 0 ? "No update"
                                              : ["", "On track", "At risk", "Off track"][row.line.health] },
            { name: "lead", cell: 2, tip: row.line.leadName },
            { name: "target", cell: 3, said: row.line.target, tip: row.line.late ? "Past target" : "Target date" },
            { name: "percent", cell: 4, said: row.line.percent, after: Kit.r(14) + Kit.r(8) },
            { name: "milestone", cell: 5, said: row.line.milestone, tip: row.line.milestoneTip,
              after: Kit.r(11) + Kit.r(6) },
        ]
        for (const p of parts) {
            const item = named(row, p.name)
            verify(item && item.visible && item.width > 0 && item.height > 0, p.name)
            compare(xOf(item), xOf(named(columns, "cell" + p.cell)) + (p.after || 0), p.name)
            const middle = item.mapToItem(row, 0, item.height / 2).y
            verify(Math.abs(middle - row.height / 2) <= 1.5, p.name + " " + middle)
            if (p.said) compare(item.Accessible.name, p.said, p.name)
            if (!p.tip) continue
            mouseMove(item, item.width / 2, item.height / 2)
            tryVerify(() => shownTip(p.tip), 3000, p.name)
        }
        mouseMove(frame, 60, 20)
    }

    function test_filterStaysOpenOrderCloses() {
        const filter = named(loader.item, "filterButton")
        mouseClick(filter)
        tryVerify(() => named(overlay(), "filterMenu") !== null)
        const menu = named(overlay(), "filterMenu")
        mouseClick(named(menu, "option.No update"))
        mouseClick(named(menu, "option.On track"))
        compare(overviewLogic().filterCount, 2)
        compare(overviewLogic().filterTitle, "Filter \u00b7 2")
        verify(filter.open)
        mouseClick(named(menu, "option.On track"))
        compare(overviewLogic().healthFilter, ["No update"])
        const shown = overviewLogic().shownCount
        verify(shown > 0 && shown < 40)
        mouseClick(named(menu, "clearFilters"))
        verify(filter.open)
        compare(overviewLogic().filterTitle, "Filter")
        tryVerify(() => !named(menu, "clearFilters").parent.visible)
        filter.open = false

        const display = named(loader.item, "displayButton")
        mouseClick(display)
        tryVerify(() => named(overlay(), "orderList") !== null)
        mouseClick(named(named(overlay(), "orderList"), "option.target"))
        compare(overviewLogic().order, "target")
        tryVerify(() => !display.open)
        overviewLogic().setOrder("name")
    }

    function test_foldAndAdd() {
        overviewLogic().setTab(3)
        waitForRendering(frame)
        const lines = named(loader.item, "lines")
        // Completed and Canceled start folded.
        const done = named(lines, "groupHeader5")
        verify(done.collapsed)
        compare(named(done, "chevron").name, "chevron.right")
        verify(!named(named(lines, "groupHeader6"), "addProject").visible)
        const before = lines.count
        mouseClick(named(done, "fold"))
        tryVerify(() => !named(lines, "groupHeader5").collapsed)
        verify(lines.count > before)
        mouseClick(named(named(lines, "groupHeader5"), "fold"))
        tryCompare(lines, "count", before)

        overviewLogic().setTab(0)
        // The Paused group follows every project in progress.
        lines.positionViewAtEnd()
        waitForRendering(frame)
        mouseClick(named(named(lines, "groupHeader4"), "addProject"))
        compare(loader.item.creating, 4)
        loader.item.creating = 0
        mouseClick(named(loader.item, "newProjectButton"))
        compare(loader.item.creating, 1)
        loader.item.creating = 0
    }

    function test_rowOpensAndPeek() {
        const lines = named(loader.item, "lines")
        tryVerify(() => all(lines, "projectRow").length > 0)
        const row = shownRow(r => r.line.hasUpdate)
        verify(row)
        const id = row.projectId
        mouseMove(row, 40, 20)
        wait(300)
        verify(!row.peeking)
        tryVerify(() => row.peeking, 2000)
        const peek = named(row, "peek")
        mouseMove(peek, 20, 20)
        wait(400)
        verify(row.peeking)
        mouseClick(named(peek, "openProject"))
        compare(driver.selection(), id)
        compare(driver.selectionKind(), 6)
        driver.openProjects()
        open()
        const again = shownRow(r => true)
        mouseClick(again, 400, 20)
        compare(driver.selection(), again.projectId)
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        const dark = Theme.presets.find(t => t.isDark)
        overviewLogic().setTab(4)
        for (const scale of [1.0, 1.5]) {
            driver.setScale(scale)
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                shot("list-all-" + (t.isDark ? "dark-" : "light-") + scale)
            }
        }
        testCase.theme = Theme.presets[0]
        driver.setScale(1.0)
        testCase.width = 760
        shot("narrow-one-dropped")
        testCase.width = 600
        shot("narrow-two-dropped")
        testCase.width = 1400
        waitForRendering(frame)
        wait(100)
        mouseClick(named(loader.item, "filterButton"))
        shot("filter-menu")
        named(loader.item, "filterButton").open = false
        mouseClick(named(loader.item, "displayButton"))
        shot("order-menu")
        named(loader.item, "displayButton").open = false
        overviewLogic().setTab(1)
        overviewLogic().toggleLead("nobody")
        shot("empty-tab")
        overviewLogic().clearFilters()
        overviewLogic().setTab(0)
        waitForRendering(frame)
        wait(300)
        const row = shownRow(r => r.line.hasUpdate)
        mouseMove(frame, 60, 20)
        mouseMove(row, 40, 20)
        tryVerify(() => row.peeking, 2000)
        shot("peek")
    }
}
