import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Setup

// Starter content for a new workspace: channels, a sample project and a welcome doc.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    // Given to every step the get-started card opens; only the theme step reads it.
    property bool creating
    // The flow's function for a finished step, called through call(): the linter cannot tell a
    // function held untyped from any other value.
    property var done: null
    readonly property alias state: starter
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    StarterStepLogic {
        id: starter
        app: SessionCore
        workspaceId: step.workspaceId
        modal: step.chrome === "modal"
        onDone: if (step.done) step.done.call(null)
    }

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Start with a few basics"
        subtitle: "We can add these to " + starter.workspaceName + " so it doesn't start empty."
        modalTitle: "Add starter content"
        primary: starter.primary
        canContinue: starter.canContinue
        busy: starter.busy
        error: starter.error
        onNext: starter.next()

        OnboardingCard {
            objectName: "starterCard"
            StarterRow {
                objectName: "channelsRow"
                title: "Channels: #general and #random"
                detail: "Everyone in the workspace joins #general."
                on: starter.channels
                present: starter.hasChannels
                workspaceName: starter.workspaceName
                onFlip: starter.channels = !starter.channels
            }
            RowSplit {}
            StarterRow {
                objectName: "projectRow"
                title: "Sample project: Getting started (GS)"
                detail: "8 short tasks that show boards, sub-tasks and due dates. Linked to #getting-started."
                on: starter.project
                present: starter.hasProject
                workspaceName: starter.workspaceName
                onFlip: starter.project = !starter.project
            }
            RowSplit {}
            StarterRow {
                objectName: "docRow"
                title: "Welcome doc: How we work"
                detail: "An empty page to write your team's handbook in: tools, hours, and how decisions get made."
                on: starter.doc
                present: starter.hasDoc
                workspaceName: starter.workspaceName
                onFlip: starter.doc = !starter.doc
            }
        }
        VText {
            width: parent.width
            text: "Everything here can be renamed or deleted later."
            size: 12
            color: Env.theme.muted
            wrapMode: Text.Wrap
        }
    }
}
