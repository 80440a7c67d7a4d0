import QtQuick
import QtTest
import Vusk.Kit
import Vusk.Setup

// The step frame's keys and busy state in the flow, and its modal chrome.
TestCase {
    id: testCase
    name: "SetupStepFrame"
    width: 600
    height: 500
    visible: true
    when: windowShown

    property int backs: 0
    property int skips: 0
    property int nexts: 0

    StepFrame {
        id: frame
        width: 440
        label: "Step 3 of 6"
        title: "Pick a theme"
        subtitle: "Explains it."
        modalTitle: "In a modal"
        primary: "Continue"
        back: function() { testCase.backs++ }
        skip: function() { testCase.skips++ }
        onNext: testCase.nexts++
        Rectangle { objectName: "field"; width: parent.width; height: 40 }
    }

    function init() {
        backs = 0; skips = 0; nexts = 0
        frame.chrome = "setup"
        frame.busy = false
        frame.canContinue = true
        frame.error = ""
    }

    function test_keys_data() {
        return [
            { tag: "ready", canContinue: true, busy: false, nexts: 2 },
            { tag: "busy", canContinue: true, busy: true, nexts: 0 },
            { tag: "cannot continue", canContinue: false, busy: false, nexts: 0 },
        ]
    }
    function test_keys(data) {
        frame.canContinue = data.canContinue
        frame.busy = data.busy
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(nexts, data.nexts)
        // Going back works whatever the primary button's state.
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_BracketLeft, Qt.ControlModifier)
        compare(backs, 2)
        const primary = findChild(frame, "primary")
        compare(primary.enabled, data.canContinue && !data.busy)
        mouseClick(findChild(frame, "skip"))
        compare(skips, 1)
    }

    function test_error_between_fields_and_buttons() {
        const error = findChild(frame, "error")
        verify(!error.visible)
        frame.error = "VuskCore.CoreError.Server(status: 500, message: \"down\")"
        verify(error.visible)
        const field = findChild(frame, "field")
        const buttons = findChild(frame, "buttons")
        const top = (item) => item.mapToItem(frame, 0, 0).y
        // The column lays out again on its next polish.
        tryCompare(error, "y", top(field) + field.height + Kit.r(20) - error.parent.mapToItem(frame, 0, 0).y)
        tryVerify(() => top(buttons) === top(error) + error.height + Kit.r(20))
    }

    function test_modal_chrome() {
        frame.chrome = "modal"
        frame.busy = true
        tryVerify(() => findChild(frame, "modalChrome") !== null)
        const shell = findChild(frame, "modalChrome")
        compare(shell.title, "In a modal")
        compare(shell.crumb.name, "Get started")
        verify(!shell.canSubmit)
        frame.busy = false
        verify(shell.canSubmit)
        tryVerify(() => findChild(frame, "buttons") === null)
        // The fields moved with the chrome.
        verify(findChild(shell, "field") !== null)
    }
}
