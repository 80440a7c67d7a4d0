import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Chat

// Editing in place: the draft from `rows`, Cancel (Escape) and Save (Return). Saving is the
// row's: finishing the edit takes this editor away, and with it whatever would run after.
Column {
    id: editor
    property MessageRowModel rows
    signal save()
    spacing: Kit.r(6)

    TextArea {
        id: field
        objectName: "editField"
        width: editor.width
        placeholderText: "Edit message"
        text: editor.rows ? editor.rows.draft : ""
        onTextChanged: if (editor.rows && editor.rows.draft !== text) editor.rows.draft = text
        wrapMode: TextEdit.Wrap
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(14, Env.textScale)
        color: Env.theme.text
        height: Math.min(implicitHeight, Kit.r(21) * 10 + topPadding + bottomPadding)
        background: Rectangle {
            radius: Kit.r(6)
            color: Env.theme.window
            border.width: 1
            border.color: field.activeFocus ? Env.theme.accent : Kit.alpha(Env.theme.text, 0.2)
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                editor.rows.cancelEdit()
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                       && !(event.modifiers & (Qt.ShiftModifier | Qt.AltModifier))) {
                event.accepted = true
                editor.save()
            }
        }
    }
    Row {
        spacing: Kit.r(8)
        QuietButton {
            objectName: "editCancel"
            text: "Cancel"
            onClicked: editor.rows.cancelEdit()
        }
        PrimaryButton {
            objectName: "editSave"
            text: "Save"
            onClicked: editor.save()
        }
    }
}
