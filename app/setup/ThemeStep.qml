import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Setup

// The colour theme and the appearance: the workspace's default when creating, one's own when
// joining.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    property bool creating: true
    // The flow's function for a finished step, called through call(): the linter cannot tell a
    // function held untyped from any other value.
    property var done: null
    readonly property alias state: theme
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    ThemeStepLogic {
        id: theme
        app: SessionCore
        workspaceId: step.workspaceId
        creating: step.creating
        modal: step.chrome === "modal"
        onDone: if (step.done) step.done.call(null)
        Component.onCompleted: preselect()
    }

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Pick a theme"
        subtitle: theme.subtitle
        modalTitle: "Pick a theme"
        primary: step.chrome === "modal" ? "Save" : "Continue"
        busy: theme.busy
        onNext: theme.next()

        Grid {
            id: grid
            objectName: "tiles"
            width: parent.width
            columns: 3
            columnSpacing: Kit.r(10)
            rowSpacing: Kit.r(10)
            Repeater {
                model: theme.choices
                ThemeChoice {
                    required property var modelData
                    objectName: "tile_" + modelData.name
                    width: (grid.width - 2 * grid.columnSpacing) / 3
                    preset: modelData
                    selected: theme.picked === modelData.name
                    onPick: theme.picked = modelData.name
                }
            }
        }
        Column {
            width: parent.width
            spacing: Kit.r(6)
            VText {
                text: "Appearance"
                size: 12
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.75 : 0.78)
            }
            AppearancePicker {
                objectName: "appearance"
                selection: theme.appearance
                onPicked: (value) => theme.appearance = value
            }
        }
    }
}
