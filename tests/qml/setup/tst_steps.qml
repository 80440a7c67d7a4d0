import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Setup

// The profile and theme steps as a person uses them: typing the names, picking a zone, the tiles
// and the appearance.
TestCase {
    id: testCase
    name: "SetupSteps"
    width: 700
    height: 900
    visible: true
    when: windowShown

    Component { id: profileStep; ProfileStep { width: 440 } }
    Component { id: themeStep; ThemeStep { width: 440; creating: false } }

    function test_typing_names() {
        const step = createTemporaryObject(profileStep, testCase)
        const full = findChild(step, "fullName")
        const display = findChild(step, "displayName")
        const primary = findChild(step, "primary")
        verify(!primary.enabled)
        mouseClick(full)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Tab)
        verify(!primary.enabled)
        full.selectAll()
        mouseClick(full)
        full.clear()
        "Grace  Hopper".split("").forEach(c => keyClick(c))
        compare(step.state.fullName, "Grace  Hopper")
        compare(display.text, "Grace")
        verify(primary.enabled)
        // Typing in the display name stops it following the full name.
        mouseClick(display)
        keyClick(Qt.Key_End)
        keyClick("y")
        compare(step.state.name, "Gracey")
        mouseClick(full)
        keyClick(Qt.Key_End)
        keyClick("s")
        compare(display.text, "Gracey")
    }

    function test_picking_a_zone() {
        const step = createTemporaryObject(profileStep, testCase)
        const zone = findChild(step, "timeZone")
        mouseClick(zone, zone.width / 2, zone.height / 2)
        tryVerify(() => zone.menu.opened)
        tryVerify(() => zone.menu.count === 8)
        compare(zone.menu.menuAt(0).title, "America")
        const europe = zone.menu.menuAt(1)
        compare(europe.title, "Europe")
        let paris = null
        for (let i = 0; i < europe.count; ++i)
            if (europe.itemAt(i).text.endsWith("· Paris")) paris = europe.itemAt(i)
        verify(paris !== null)
        paris.triggered()
        compare(step.state.timeZone, "Europe/Paris")
        compare(findChild(zone, "value").text, "Central European Time · Paris")
    }

    function test_tiles_and_appearance() {
        const step = createTemporaryObject(themeStep, testCase)
        const tiles = findChild(step, "tiles")
        compare(tiles.children.length - 1, 6)
        const forest = findChild(step, "tile_Forest")
        mouseClick(forest)
        compare(step.state.picked, "Forest")
        verify(findChild(forest, "check").visible)
        verify(!findChild(findChild(step, "tile_Harbor"), "check").visible)
        mouseClick(findChild(step, "appearance_dark"))
        compare(step.state.appearance, "dark")
        compare(findChild(step, "primary").children.length > 0, true)
    }
}
