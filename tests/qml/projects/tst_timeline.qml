import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Projects

// The timeline and the weekly review against the local server's projects: the chart scrolled to
// today on appear and on a scale change but not on new data, rows and bars opening their
// projects; the composer's Escape, Cancel, preset on reopening, another card's composer, a blank
// text, and the due banner's button. With VUSK_PROJECTS_SHOTS naming a folder it also draws the
// pictures.
TestCase {
    id: testCase
    name: "ProjectsTimeline"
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
    function onScreen(item) {
        if (!item || !item.visible) return false
        for (let p = item.parent; p; p = p.parent) if (!p.visible) return false
        const y = item.mapToItem(frame, 0, 0).y
        return y > 0 && y < frame.height - item.height
    }
    function overviewLogic() { return loader.item.model }
    function layoutItem() { return named(loader.item, "layout").item }
    function open(layout) {
        driver.openProjects()
        loader.sourceComponent = undefined
        loader.sourceComponent = screen
        tryVerify(() => loader.item.model.shownCount >= 40, 5000)
        overviewLogic().clearFilters()
        overviewLogic().setLayout(layout)
        tryVerify(() => layoutItem() && layoutItem().objectName === (layout === 2 ? "projectsTimeline" : "projectsUpdates"))
        waitForRendering(frame)
    }
    function leadIn(t) {
        return Math.min(Math.max(t.todayX - Kit.r(150), 0), t.maxX)
    }
    function shot(name) {
        waitForRendering(frame)
        wait(300)
        verify(driver.saveWindow(testCase.Window.window, driver.shotsDir() + "/" + name + ".png"))
    }
    function cleanup() {
        if (loader.item && layoutItem() && layoutItem().objectName === "projectsTimeline")
            layoutItem().model.scale = 1
        loader.sourceComponent = undefined
    }

    function test_scrollToToday() {
        open(2)
        const t = layoutItem()
        compare(t.model.scale, 1)
        tryVerify(() => t.chartX > 0 && Math.abs(t.chartX - leadIn(t)) < 1)
        const monthsWidth = t.chartWidth
        const bar = all(named(t, "lines"), "bar").find(b => b.visible && b.width > 0)
        const barWidth = bar.width
        mouseClick(named(t, "scaleWeeks"))
        compare(t.model.scale, 0)
        verify(t.chartWidth > monthsWidth)
        compare(bar.width, barWidth / 9 * 24)
        tryVerify(() => Math.abs(t.chartX - leadIn(t)) < 1)
        // New data redraws but does not scroll.
        named(t, "chartScroll").position = 0
        compare(t.chartX, 0)
        overviewLogic().toggleHealth("On track")
        overviewLogic().toggleHealth("On track")
        wait(50)
        compare(t.chartX, 0)
        // Quarters: narrower, today again about 150 points in, or the very start.
        mouseClick(named(t, "scaleQuarters"))
        tryVerify(() => Math.abs(t.chartX - leadIn(t)) < 1)
        verify(t.chartWidth < monthsWidth)
    }

    function test_rowsOpen() {
        open(2)
        const t = layoutItem()
        const lines = named(t, "lines")
        tryVerify(() => all(lines, "line").length > 0)
        // A group row does nothing; a click on a project's name cell, also on its empty middle,
        // opens it; so does its bar.
        const group = all(lines, "line").find(l => onScreen(l) && l.model.group)
        const before = driver.selectionKind()
        mouseClick(group, 120, group.height / 2)
        compare(driver.selectionKind(), before)
        const row = all(lines, "line").find(l => onScreen(l) && !l.model.group && l.model.dated)
        const id = row.model.projectId
        mouseClick(row, 200, row.height / 2)
        compare(driver.selection(), id)
        compare(driver.selectionKind(), 6)
        open(2)
        const t2 = layoutItem()
        tryVerify(() => Math.abs(t2.chartX - leadIn(t2)) < 1)
        const bar = all(named(t2, "lines"), "bar").find(b => onScreen(b) && b.visible && b.width > 4
            && b.mapToItem(frame, 0, 0).x > t2.namesWidth && b.mapToItem(frame, 0, 0).x < frame.width - 10)
        verify(bar)
        mouseClick(bar, 2, bar.height / 2)
        compare(driver.selectionKind(), 6)
    }

    function cards() { return all(named(layoutItem(), "reviewRows"), "updateCard").filter(c => onScreen(c) && c.projectId.length > 0) }

    function test_composer() {
        open(1)
        const review = layoutItem().review
        tryVerify(() => cards().length > 1)
        const mine = cards().find(c => named(c, "postAnUpdate").visible)
        verify(mine)
        const id = mine.projectId
        mouseClick(named(mine, "postAnUpdate"))
        compare(review.writing, id)
        let field = named(mine, "updateField")
        tryVerify(() => field && field.activeFocus)
        verify(!named(mine, "postUpdate").enabled)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        verify(!named(mine, "postUpdate").enabled)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_D)
        keyClick(Qt.Key_R)
        verify(named(mine, "postUpdate").enabled)
        // Escape keeps the text; reopening shows it, with the project's health again.
        keyClick(Qt.Key_Escape)
        compare(review.writing, "")
        verify(!named(mine, "updateComposer"))
        mouseClick(named(mine, "postAnUpdate"))
        field = named(mine, "updateField")
        compare(field.text, "dr")
        // Another card's composer closes this one; this card keeps its text.
        const other = cards().find(c => c.projectId !== id)
        review.writing = other.projectId
        verify(!named(mine, "updateComposer"))
        verify(named(other, "updateComposer"))
        review.writing = id
        compare(named(mine, "updateField").text, "dr")
        // Cancel clears it.
        mouseClick(named(mine, "cancelUpdate"))
        compare(review.writing, "")
        mouseClick(named(mine, "postAnUpdate"))
        compare(named(mine, "updateField").text, "")
        keyClick(Qt.Key_Escape)
    }

    function test_bannerOpensTheComposer() {
        open(1)
        const review = layoutItem().review
        tryVerify(() => review.dueCards.length > 0)
        const banner = named(layoutItem(), "myDueBanner")
        verify(banner.visible)
        const button = all(banner, "dueButton")[0]
        const id = review.dueCards[0].projectId
        mouseClick(button)
        compare(review.writing, id)
        compare(review.week, 0)
        // A past week has no banner, and the next-week button stops at this week.
        mouseClick(named(layoutItem(), "previousWeek"))
        compare(review.week, -1)
        tryVerify(() => !named(layoutItem(), "myDueBanner").visible)
        mouseClick(named(layoutItem(), "nextWeek"))
        mouseClick(named(layoutItem(), "nextWeek"))
        compare(review.week, 0)
    }

    function test_shots() {
        if (driver.shotsDir().length === 0) skip("no folder for the pictures")
        const dark = Theme.presets.find(t => t.isDark)
        for (const scale of [1.0, 1.5]) {
            driver.setScale(scale)
            for (const t of [Theme.presets[0], dark]) {
                testCase.theme = t
                const tag = (t.isDark ? "dark-" : "light-") + scale
                open(2)
                for (const s of [0, 1, 2]) {
                    layoutItem().model.scale = s
                    tryVerify(() => Math.abs(layoutItem().chartX - leadIn(layoutItem())) < 1)
                    shot("timeline-" + ["weeks", "months", "quarters"][s] + "-" + tag)
                }
                layoutItem().model.scale = 1
                open(1)
                tryVerify(() => cards().length > 0)
                shot("review-" + tag)
            }
        }
        testCase.theme = Theme.presets[0]
        driver.setScale(1.0)
        open(2)
        const lines = named(layoutItem(), "lines")
        lines.positionViewAtEnd()
        shot("timeline-dateless-row")
        open(1)
        const review = layoutItem().review
        tryVerify(() => review.dueCards.length > 0)
        review.writing = review.dueCards[0].projectId
        for (const k of [Qt.Key_S, Qt.Key_H, Qt.Key_I, Qt.Key_P, Qt.Key_P, Qt.Key_E, Qt.Key_D]) keyClick(k)
        shot("review-composer")
        review.writing = ""
        review.week = -2
        shot("review-past-week")
        overviewLogic().toggleLead("nobody")
        shot("review-empty")
        overviewLogic().clearFilters()
    }
}
