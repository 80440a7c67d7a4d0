import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Setup

// The setup of a workspace, one step at a time on an onboarding page, the progress on top.
OnboardingPage {
    id: page
    property string workspaceId
    property bool creating: true
    property int firstStep: 1
    property string code
    readonly property alias flow: flowState

    objectName: "setupFlow"
    columnWidth: 440
    alignment: Qt.AlignLeft
    topBar: Component {
        Item {
            StepProgress {
                objectName: "progress"
                anchors.centerIn: parent
                step: flowState.step
                count: flowState.count
            }
        }
    }

    SetupFlowLogic {
        id: flowState
        app: SessionCore
        workspaceId: page.workspaceId
        creating: page.creating
        Component.onCompleted: step = page.firstStep
    }

    // A new view for every step, so each starts afresh.
    Repeater {
        model: [flowState.step + ":" + flowState.viewName]
        delegate: Loader {
            objectName: "step"
            width: parent ? parent.width : 0
            Component.onCompleted: {
                const given = {
                    chrome: "setup",
                    label: flowState.label,
                    back: flowState.hasBack ? function() { flowState.back() } : null,
                    skip: flowState.hasSkip ? function() { flowState.skip() } : null,
                    workspaceId: flowState.workspaceId,
                    done: function(saved) { flowState.done(saved === undefined ? "" : saved) }
                }
                if (flowState.viewName === "theme")
                    given.creating = flowState.creating
                setSource(flowState.view, given)
            }
        }
    }
}
