import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Setup

// The workspace's name and icon, and where its data lives.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    property var done: null
    readonly property alias state: workspace
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    WorkspaceStepLogic {
        id: workspace
        app: SessionCore
        workspaceId: step.workspaceId
        onDone: (id) => { if (step.done) step.done(id) }
        Component.onCompleted: prefill()
    }
    ImagePicking {
        id: picker
        onChosen: (file) => workspace.upload(file)
    }

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Name your workspace"
        subtitle: "This is where your team chats, plans projects and keeps docs. You can rename it later."
        modalTitle: "Workspace"
        primary: "Continue"
        canContinue: workspace.canContinue
        busy: workspace.busy
        error: workspace.error
        onNext: workspace.next()

        Row {
            objectName: "iconRow"
            spacing: Kit.r(14)
            C.AbstractButton {
                objectName: "iconTile"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: tile.width
                implicitHeight: tile.height
                Accessible.name: "Change workspace icon"
                onClicked: picker.open()
                // A child, not the content item: an id under a deferred property makes it at once.
                WorkspaceTile {
                    id: tile
                    name: workspace.tileName
                    iconId: workspace.iconId
                    color: workspace.tileColor
                    size: 56
                    cornerRadius: 14
                    image: workspace.iconUrl
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(2)
                VText {
                    text: "Workspace icon"
                    size: 13
                    weight: Kit.semibold
                }
                Row {
                    spacing: Kit.r(4)
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Your logo, or we'll use the first letter."
                        size: 12
                        color: Env.theme.muted
                    }
                    C.AbstractButton {
                        objectName: "upload"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: "Upload"
                        onClicked: picker.open()
                        contentItem: VText {
                            text: "Upload"
                            size: 12
                            weight: Kit.medium
                            color: Env.theme.accent
                        }
                    }
                }
            }
        }
        OnboardingField {
            label: "Workspace name"
            hint: "Usually your company or team name."
            OnboardingTextField {
                objectName: "workspaceName"
                placeholderText: "Acme Inc."
                text: workspace.name
                onTextEdited: workspace.name = text
                onSubmitted: workspace.next()
            }
        }
        OnboardingField {
            label: "Data region"
            hint: "Where your workspace data is stored. Europe is coming soon."
            OnboardingMenu {
                objectName: "region"
                value: "United States"
                C.MenuItem { text: "United States" }
                C.MenuItem { text: "Europe (coming soon)"; enabled: false }
            }
        }
    }
}
