import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// Deletes the workspace once its name is typed; it can be restored for 30 days.
SettingsModal {
    id: modal
    objectName: "deleteWorkspaceModal"
    signal done(var result)
    readonly property bool dark: Env.theme.isDark

    title: "Delete workspace"
    action: "Delete workspace"
    kind: "danger"
    canSubmit: check.canSubmit
    onSubmit: {
        if (!check.canSubmit) return
        modal.Env.closeModal()
        check.remove()
    }

    DeleteCheck { id: check; app: SessionCore }
    Component.onCompleted: typedField.forceActiveFocus()

    Row {
        width: parent.width
        topPadding: Kit.r(4)
        spacing: Kit.r(12)
        Rectangle {
            width: Kit.r(36)
            height: Kit.r(36)
            radius: Kit.r(9)
            color: modal.dark ? Kit.alpha(Signal.danger, 0.18) : Signal.dangerFill
            Accessible.ignored: true
            SymbolIcon {
                anchors.centerIn: parent
                name: "exclamationmark.triangle"
                size: 15
                color: Signal.danger
            }
        }
        VText {
            objectName: "summary"
            width: parent.width - Kit.r(36) - parent.spacing
            text: check.summary
            color: Kit.alpha(Env.theme.text, modal.dark ? 0.82 : 0.8)
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.2 + 4
            wrapMode: Text.Wrap
        }
    }
    ModalField {
        label: "Type " + check.name + " to confirm"
        ModalBox {
            focused: typedField.activeFocus
            C.TextField {
                id: typedField
                objectName: "typedField"
                focus: true
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Workspace name"
                placeholderText: check.name
                placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                background: Item {}
                padding: 0
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
                color: Env.theme.text
                onTextEdited: check.typed = text
            }
        }
    }
    Row {
        spacing: Kit.r(4)
        VText { text: "Want a copy first?"; size: 12; color: Env.theme.muted }
        VText {
            objectName: "exportLink"
            text: "Export workspace data"
            size: 12
            color: Env.theme.accent
            font.underline: true
            TapHandler { onTapped: check.exportWorkspace() }
        }
    }
}
