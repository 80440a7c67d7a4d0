import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Dialogs
import Vusk
import Vusk.Kit
import Vusk.Settings

// A custom theme from a base theme with the person's own sidebar and accent colours; "Preview"
// closes it and previews the code on this person's screen.
ModalShell {
    id: sheet
    objectName: "brandColorsModal"
    property string baseCode
    property string sidebar
    property string accent
    readonly property string code: face.brandCode(baseCode, sidebar, accent)
    readonly property var preview: face.brandPreview(code)
    signal done(var result)

    crumb: ({ name: "Workspace", symbol: "building.columns" })
    title: "Brand colors"
    size: ModalSize.Small
    action: "Preview"
    canSubmit: code.length > 0
    onSubmit: {
        const chosen = code
        sheet.Env.closeModal()
        face.preview(chosen)
    }
    Component.onCompleted: {
        const start = face.brandStart(baseCode)
        sidebar = start[0]
        accent = start[1]
    }

    ThemeLogic { id: face; app: SessionCore }

    Column {
        x: Kit.r(24)
        width: parent.width - 2 * Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(18)
        spacing: Kit.r(14)
        ModalField {
            width: parent.width
            label: "Sidebar"
            BrandColorField {
                objectName: "sidebarColor"
                width: parent.width
                label: "Sidebar color"
                text: sheet.sidebar
                valid: face.validColor(sheet.sidebar)
                shown: face.normalisedColor(sheet.sidebar)
                onEdited: value => sheet.sidebar = value
            }
        }
        ModalField {
            width: parent.width
            label: "Accent"
            note: "buttons, links and selection"
            BrandColorField {
                objectName: "accentColor"
                width: parent.width
                label: "Accent color"
                text: sheet.accent
                valid: face.validColor(sheet.accent)
                shown: face.normalisedColor(sheet.accent)
                onEdited: value => sheet.accent = value
            }
        }
        Item {
            visible: sheet.preview !== undefined
            width: parent.width
            height: Kit.r(220)
            clip: true
            ThemePreview {
                objectName: "brandPreview"
                width: parent.width
                y: (parent.height - height) / 2
                t: sheet.preview !== undefined ? sheet.preview : Theme.standard
            }
        }
    }
}
