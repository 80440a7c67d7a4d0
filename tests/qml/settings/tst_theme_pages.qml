import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Settings

Item {
    id: root
    width: 1200
    height: 1400
    Env.textScale: LayoutScale.value

    Component {
        id: appearanceMaker
        AppearanceSettings { width: 760 }
    }
    Component {
        id: themeMaker
        WorkspaceThemeSettings { width: 760 }
    }
    Component {
        id: codeMaker
        ThemeCodeField {}
    }

    TestCase {
        name: "ThemePages"
        when: windowShown

        function cleanup() {
            prefs.setPersonal("")
            prefs.setDraft("")
        }
        function cards(page, grid) {
            const g = findChild(page, grid)
            verify(g)
            const presets = Theme.presets
            return presets.map(p => findChild(g, "card." + p.name))
        }
        function chosen(cardList) { return cardList.filter(c => c.chosen).map(c => c.t.name) }
        function badged(cardList) { return cardList.filter(c => c.badged).map(c => c.t.name) }

        function test_personalPickMarksOneCardAndGoesBack() {
            const page = createTemporaryObject(appearanceMaker, root)
            const list = cards(page, "personalGrid")
            const standard = Theme.standard.name
            compare(chosen(list), [standard])
            compare(badged(list), [standard])
            verify(!findChild(page, "workspaceThemeRow").visible)
            // Picking another card stores it; the badge stays on the workspace's.
            mouseClick(list[1])
            compare(prefs.storedPersonal(), Theme.presets[1].code)
            compare(chosen(list), [Theme.presets[1].name])
            compare(badged(list), [standard])
            verify(findChild(page, "workspaceThemeRow").visible)
            mouseClick(findChild(page, "useWorkspaceTheme"))
            compare(prefs.storedPersonal(), undefined)
            compare(chosen(list), [standard])
        }

        function test_modeGoesToTheModelAndBack() {
            const page = createTemporaryObject(appearanceMaker, root)
            const picker = findChild(page, "modePicker")
            compare(picker.width, Kit.r(280))
            const before = picker.selection
            for (const mode of ["dark", "light", before]) {
                mouseClick(findChild(picker, "appearance_" + mode))
                compare(picker.selection, mode)
            }
        }

        function test_previewMovesTheBorderAndLeavingEndsIt() {
            const page = createTemporaryObject(themeMaker, root)
            const list = cards(page, "workspaceGrid")
            compare(findChild(page, "applyBar"), null)
            mouseClick(list[2])
            compare(prefs.draft(), Theme.presets[2].code)
            compare(chosen(list), [Theme.presets[2].name])
            compare(badged(list), [Theme.standard.name])
            tryVerify(() => findChild(page, "applyBar") !== null)
            compare(findChild(page, "barLabel").text, "Previewing " + Theme.presets[2].name)
            // Clicking the chosen card asks again; the workspace's card ends the preview.
            mouseClick(list[2])
            compare(prefs.draft(), Theme.presets[2].code)
            mouseClick(list[0])
            compare(prefs.draft(), "")
            mouseClick(list[1])
            verify(prefs.draft().length > 0)
            page.destroy()
            tryVerify(() => prefs.draft() === "")
        }

        function test_customWorkspaceDraftMarksNoCard() {
            prefs.setDraft("#112233,#FFFFFF,#FFFFFF,#111111,#3E63DD")
            const page = createTemporaryObject(themeMaker, root)
            const list = cards(page, "workspaceGrid")
            compare(chosen(list), [])
            tryVerify(() => findChild(page, "barLabel") !== null)
            compare(findChild(page, "barLabel").text, "Previewing your brand colors")
        }

        function test_copyTakesTheCodeInForce() {
            const field = createTemporaryObject(codeMaker, root, { current: "#AAAAAA,#BBBBBB,#CCCCCC,#DDDDDD,#EEEEEE" })
            const copied = []
            field.copyClicked.connect(() => copied.push(field.current))
            const text = findChild(field, "themeCode")
            text.text = "edited but not submitted"
            const button = findChild(field, "copyCode")
            mouseClick(button)
            compare(copied, ["#AAAAAA,#BBBBBB,#CCCCCC,#DDDDDD,#EEEEEE"])
            compare(button.text, "Copied")
            field.current = "#111111,#BBBBBB,#CCCCCC,#DDDDDD,#EEEEEE"
            compare(button.text, "Copy")
            compare(text.text, field.current)
        }

        function test_copyOnThePagePutsTheCodeOnTheClipboard() {
            const page = createTemporaryObject(appearanceMaker, root)
            const button = findChild(page, "copyCode")
            mouseClick(button)
            compare(prefs.clipboard(), Theme.standard.code)
        }
    }
}
