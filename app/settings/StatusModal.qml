import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// Creates a status or edits one: name, group, colour and description. Saving closes at once; the
// page reads again when the write has landed or failed.
SettingsModal {
    id: modal
    objectName: "statusModal"
    property StatusesPage page
    property string statusId
    signal done(var result)

    title: editor.title
    action: editor.action
    canSubmit: editor.canSubmit
    onSubmit: save()
    function save() {
        if (!editor.canSubmit) return
        modal.Env.closeModal()
        editor.save()
    }

    StatusEditor { id: editor; page: modal.page; statusId: modal.statusId }
    Component.onCompleted: { editor.open(); nameField.forceActiveFocus() }

    ModalField {
        label: "Name"
        ModalBox {
            focused: nameField.activeFocus
            StatusIcon {
                objectName: "previewIcon"
                anchors.verticalCenter: parent.verticalCenter
                status: editor.preview
                size: 12
            }
            C.TextField {
                id: nameField
                objectName: "nameField"
                focus: true
                width: parent.width - Kit.r(12) - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Name"
                placeholderText: "Waiting on supplier"
                placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                background: Item {}
                padding: 0
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
                color: Env.theme.text
                text: editor.name
                onTextEdited: editor.name = text
                onAccepted: modal.save()
            }
        }
    }
    ModalField {
        label: "Group"
        GroupSegments {
            id: segments
            objectName: "groupSegments"
            options: modal.page ? modal.page.groups : []
            selection: editor.kind
            enabled: !editor.groupLocked
            onPicked: kind => editor.kind = kind
            readonly property string help: editor.groupLocked ? "Every group keeps at least one status" : ""
            HoverHandler { id: groupHover }
            C.ToolTip.visible: groupHover.hovered && help.length > 0
            C.ToolTip.text: help
            C.ToolTip.delay: 600
        }
    }
    ModalField {
        label: "Color"
        ColorDots {
            objectName: "colorDots"
            colors: modal.page ? modal.page.colors : []
            selection: editor.color
            onPicked: color => editor.color = color
        }
    }
    ModalField {
        label: "Description"
        note: "optional"
        SettingsModalText {
            objectName: "descriptionField"
            label: "Description"
            prompt: "Blocked until stock arrives"
            text: editor.description
            onEdited: text => editor.description = text
        }
    }
}
