import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// The workspace's theme: picks, pasted codes and brand colours preview it for this person only
// until it is applied to everyone; leaving the page drops an unapplied preview.
Column {
    id: page
    objectName: "workspaceThemeSettings"
    width: parent ? parent.width : 0
    property bool customizing: false
    readonly property ThemeLogic themeFace: face

    ThemeLogic { id: face; app: SessionCore; endsPreview: true }

    ModalPresenter {
        objectName: "brandPresenter"
        source: "qrc:/Vusk/Settings/BrandColorsModal.qml"
        properties: ({ baseCode: face.current.code })
        presented: page.customizing
        onPresentedChanged: if (!presented) page.customizing = false
    }

    SettingsTitle {
        title: "Theme"
        subtitle: "Everyone in " + face.workspaceName + " starts with this theme. Each theme has a matching dark version."
    }
    Loader {
        width: page.width
        active: face.previewing
        visible: active
        sourceComponent: ApplyBar { face: page.themeFace }
    }
    ThemeGrid {
        objectName: "workspaceGrid"
        title: "Workspace theme"
        presets: Theme.presets
        selected: face.current.code
        workspaceDefault: face.workspace.code
        onPick: code => face.preview(code)
    }
    SettingsSection {
        title: "Custom brand"
        SettingsRow {
            title: "Brand colors"
            detail: "Start from any theme, then set your own. Vusk makes the dark version and checks contrast."
            SettingsButton {
                objectName: "customize"
                text: "Customize\u2026"
                onClicked: page.customizing = true
            }
        }
        SettingsCard {
            ThemeSwatches { t: face.current }
        }
        SettingsRow {
            title: "Share code"
            detail: "Paste a code from another workspace, or copy this one."
            ThemeCodeField {
                id: codeField
                current: face.current.code
                onReturned: text => {
                    const code = face.submit(text, current)
                    if (code.length > 0) face.preview(code)
                    else codeField.revert()
                }
                onCopyClicked: face.copy(current)
            }
        }
    }
}
