import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// Creates a label or edits one: name, colour and description.
SettingsModal {
    id: modal
    objectName: "labelModal"
    property StatusesPage page
    property string labelId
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

    LabelEditor { id: editor; page: modal.page; labelId: modal.labelId }
    Component.onCompleted: { editor.open(); nameField.forceActiveFocus() }

    ModalField {
        label: "Name"
        ModalBox {
            focused: nameField.activeFocus
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(8)
                height: Kit.r(8)
                radius: width / 2
                color: Theme.color(editor.color)
            }
            C.TextField {
                id: nameField
                objectName: "nameField"
                focus: true
                width: parent.width - Kit.r(8) - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Name"
                placeholderText: "Bug"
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
            prompt: "Something is broken"
            text: editor.description
            onEdited: text => editor.description = text
        }
    }
}
