import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Settings

Item {
    id: root
    width: 1000
    height: 1400
    Env.textScale: LayoutScale.value

    Component { id: generalMaker; GeneralSettings { width: 660 } }
    Component { id: securityMaker; SecuritySettings { width: 660 } }
    Component { id: transferMaker; TransferOwnershipModal {} }
    Component { id: deleteMaker; DeleteWorkspaceModal {} }

    TestCase {
        name: "WorkspacePages"
        when: windowShown

        function cleanup() { prefs.setWorkspace("", "") }

        function test_theDangerZoneIsTheOwnersAndRemoveNeedsAnIcon() {
            prefs.setWorkspace("admin", "")
            const page = createTemporaryObject(generalMaker, root)
            verify(!findChild(page, "dangerZone").visible)
            verify(!findChild(page, "removeIcon").enabled)
            prefs.setWorkspace("owner", "icon-1")
            verify(findChild(page, "dangerZone").visible)
            verify(findChild(page, "removeIcon").enabled)
            compare(findChild(page, "nameField").text, "Analytical Engines")
        }

        function test_returnAndLeavingTheAddressSave() {
            prefs.setWorkspace("owner", "")
            const page = createTemporaryObject(generalMaker, root)
            const field = findChild(page, "urlField")
            compare(field.text, "engines")
            // Without a client every save fails, so a save shows as the stored address coming back.
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_X)
            compare(field.text, "x")
            keyClick(Qt.Key_Return)
            tryCompare(field, "text", "engines")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Y)
            findChild(page, "nameField").forceActiveFocus()
            tryCompare(field, "text", "engines")
        }

        function test_aFlippedSwitchWaitsForTheReloadAndEmailCodeStaysOn() {
            prefs.setWorkspace("owner", "")
            const page = createTemporaryObject(securityMaker, root)
            const apple = findChild(page, "switch.Sign in with Apple")
            compare(apple.checked, false)
            mouseClick(apple)
            compare(apple.checked, false)
            const email = findChild(page, "switch.Email code")
            mouseClick(email)
            verify(email.checked)
            compare(findChild(findChild(page, "permission.Create labels"), "choice").text,
                    "Members and admins")
        }

        function test_noAdminsLeavesThePickerAndTheActionOff() {
            prefs.setWorkspace("owner", "")
            const modal = createTemporaryObject(transferMaker, root)
            compare(findChild(modal, "ownerFace").text, "No admins yet")
            verify(!findChild(modal, "ownerPicker").enabled)
            verify(!findChild(modal, "actionButton").enabled)
        }

        function test_theDeleteFieldIsFocusedAndTheExportLinkKeepsTheModal() {
            prefs.setWorkspace("owner", "")
            const modal = createTemporaryObject(deleteMaker, root)
            const field = findChild(modal, "typedField")
            tryVerify(() => field.activeFocus)
            const action = findChild(modal, "actionButton")
            verify(!action.enabled)
            keyClick(Qt.Key_Space)
            for (const c of "Analytical Engines") keyClick(c)
            verify(action.enabled)
            mouseClick(findChild(modal, "exportLink"))
            verify(modal.visible)
            compare(field.text, " Analytical Engines")
            verify(findChild(modal, "summary").text.startsWith("All 3 people lose access"))
        }
    }
}
