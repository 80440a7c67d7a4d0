import QtQuick
import Vusk.Kit
import Vusk.RichText

// A sheet holding a chip field, for the Escape tests: Escape in the field tells `cancelled`.
ModalShell {
    id: sheet
    property alias editor: editor
    signal done(var result)
    signal cancelled()
    crumb: ({ name: "Tests" })
    title: "Comment"
    action: "Save"
    size: ModalSize.Small
    ChipEditor { id: editor }
    ModalBody {
        topPadding: 8
        bottomPadding: 8
        ChipTextField {
            objectName: "sheetField"
            width: parent.width
            editor: editor
            placeholder: "Comment"
            cancel: function() { sheet.cancelled() }
            Component.onCompleted: focusField()
        }
    }
}
