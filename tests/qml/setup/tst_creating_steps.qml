import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Setup

// The creator's steps as a person uses them: address chips from typing and Return, removing
// them, the role menu, the link row, the starter rows, and the frame's Return and Escape.
TestCase {
    id: testCase
    name: "SetupCreatingSteps"
    width: 700
    height: 900
    visible: true
    when: windowShown

    property int dones: 0
    property int backs: 0
    Component {
        id: inviteStep
        InviteStep {
            width: 440
            label: "Step 4 of 6"
            back: function() { testCase.backs++ }
            done: function() { testCase.dones++ }
        }
    }
    Component {
        id: starterStep
        StarterStep { width: 440; done: function() { testCase.dones++ } }
    }
    Component {
        id: workspaceStep
        WorkspaceStep { width: 440 }
    }
    function init() { dones = 0; backs = 0 }

    function chipTexts(step) {
        const chips = findChild(step, "chips")
        const out = []
        for (let i = 0; i < chips.count; ++i) out.push(chips.textAt(i))
        return out
    }

    function test_chips_from_typing() {
        const step = createTemporaryObject(inviteStep, testCase)
        const field = findChild(step, "addressField")
        const primary = findChild(step, "primary")
        compare(findChild(field, "prompt").text, "ada@example.com, alan@example.com")
        mouseClick(findChild(step, "addressBox"), 300, 60)
        verify(field.activeFocus)
        "Ada@X.io,".split("").forEach(c => keyClick(c))
        compare(chipTexts(step), ["ada@x.io"])
        compare(field.text, "")
        compare(findChild(field, "prompt").text, "Add more, separated by commas")
        "foo".split("").forEach(c => keyClick(c))
        compare(primary.text, "Send 2 invites")
        // Return commits the draft and sends nothing.
        keyClick(Qt.Key_Return)
        compare(chipTexts(step), ["ada@x.io", "foo"])
        compare(step.state.error, "")
        compare(dones, 0)
        keyClick(Qt.Key_Enter)
        compare(dones, 0)
        // The invalid chip wears the slipping colours.
        const chips = findChild(step, "chips")
        const foo = chips.indexOf("foo")
        verify(!chips.validAt(foo))
        verify(chips.validAt(chips.indexOf("ada@x.io")))
        mouseClick(primary)
        compare(step.state.error, "Check this address: foo")
        compare(dones, 0)
        // A click beside the remove button only focuses the field; on it, the chip goes.
        const box = chips.chipRect(foo)
        mouseClick(chips, box.x + 4, box.y + box.height / 2)
        compare(chipTexts(step), ["ada@x.io", "foo"])
        const remove = chips.removeRect(foo)
        mouseClick(chips, remove.x + remove.width / 2, remove.y + remove.height / 2)
        compare(chipTexts(step), ["ada@x.io"])
        compare(primary.text, "Send 1 invite")
    }

    function test_role_menu_and_link() {
        const step = createTemporaryObject(inviteStep, testCase)
        const role = findChild(step, "role")
        compare(findChild(role, "roleText").text, "Member")
        mouseClick(role)
        const menu = findChild(role, "roleMenu")
        tryVerify(() => menu.opened)
        menu.itemAt(1).triggered()
        compare(step.state.admin, true)
        compare(findChild(role, "roleText").text, "Admin")
        // Without a client no link comes: it says so and copying is off.
        compare(findChild(step, "link").text, "Making a link\u2026")
        verify(!findChild(step, "copy").enabled)
        verify(!findChild(step, "domainRow").visible)
    }

    function test_return_and_escape_in_the_flow() {
        const step = createTemporaryObject(inviteStep, testCase)
        // Nothing typed and the field without focus: Return continues, Escape goes back.
        keyClick(Qt.Key_Return)
        compare(dones, 1)
        keyClick(Qt.Key_Escape)
        compare(backs, 1)
        // In a modal with nothing typed, Continue waits for an address.
        const modal = createTemporaryObject(inviteStep, testCase, { chrome: "modal" })
        compare(modal.state.primary, "Continue")
        verify(!modal.state.canContinue)
    }

    function test_starter_rows() {
        const step = createTemporaryObject(starterStep, testCase)
        const channels = findChild(step, "channelsRow")
        verify(findChild(channels, "check").visible)
        compare(findChild(channels, "detail").text, "Everyone in the workspace joins #general.")
        mouseClick(channels)
        compare(step.state.channels, false)
        verify(!findChild(channels, "check").visible)
        mouseClick(findChild(step, "projectRow"))
        mouseClick(findChild(step, "docRow"))
        // In the flow Continue stays; in a modal Add needs one choice.
        verify(findChild(step, "primary").enabled)
        const modal = createTemporaryObject(starterStep, testCase, { chrome: "modal" })
        compare(modal.state.primary, "Add")
        verify(modal.state.canContinue)
        modal.state.channels = false
        modal.state.project = false
        modal.state.doc = false
        verify(!modal.state.canContinue)
    }

    function test_workspace_name_and_tile() {
        const step = createTemporaryObject(workspaceStep, testCase)
        const field = findChild(step, "workspaceName")
        const primary = findChild(step, "primary")
        verify(!primary.enabled)
        compare(step.state.tileName, "?")
        mouseClick(field)
        "  Acme".split("").forEach(c => keyClick(c))
        compare(step.state.tileName, "  Acme")
        verify(primary.enabled)
        compare(findChild(step, "region").value, "United States")
    }
}
