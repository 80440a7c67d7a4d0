import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// How Vusk looks on this computer: the text size, the mode and the person's own theme.
Column {
    id: page
    objectName: "appearanceSettings"
    width: parent ? parent.width : 0

    ThemeLogic { id: face; app: SessionCore }

    SettingsTitle {
        title: "Appearance"
        subtitle: "How Vusk looks on this computer. Only you see these."
    }
    SettingsSection {
        title: "Display"
        SettingsRow {
            title: "Text size"
            detail: "Also in the View menu: Ctrl+= bigger, Ctrl+\u2212 smaller, Ctrl+0 actual size."
            TextSizeSlider { face: face }
        }
        SettingsRow {
            title: "Mode"
            detail: "Dark, or Match system on a dark desktop, shows each theme in its own dark version."
            AppearancePicker {
                readonly property var values: ["light", "dark", "system"]
                objectName: "modePicker"
                width: Kit.r(280)
                selection: values[face.appearance] || "system"
                onPicked: value => face.setAppearance(values.indexOf(value))
            }
        }
    }
    ThemeGrid {
        objectName: "personalGrid"
        title: "Theme"
        presets: Theme.presets
        selected: face.mine.code
        workspaceDefault: face.workspace.code
        onPick: code => face.use(code)
    }
    SettingsSection {
        title: "Your colors"
        SettingsCard {
            ThemeSwatches { t: face.mine }
        }
        SettingsRow {
            title: "Share code"
            detail: "Paste a code from anywhere, or copy yours."
            ThemeCodeField {
                id: codeField
                current: face.mine.code
                onReturned: text => {
                    const code = face.submit(text, current)
                    if (code.length > 0) face.use(code)
                    else codeField.revert()
                }
                onCopyClicked: face.copy(current)
            }
        }
        SettingsRow {
            objectName: "workspaceThemeRow"
            visible: face.hasPersonal
            title: "Workspace theme"
            detail: "Go back to " + face.workspace.name + ", the theme your admins picked."
            SettingsButton {
                objectName: "useWorkspaceTheme"
                text: "Use workspace theme"
                onClicked: face.useWorkspace()
            }
        }
    }
}
