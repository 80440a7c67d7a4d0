import QtQuick
import Vusk.Kit

// A sheet for the modal tests: submitting reports "submitted" to its presenter.
ModalShell {
    id: sheet
    property bool allowed: false
    signal done(var result)
    crumb: ({ name: "Tests" })
    title: "Sheet"
    action: "Save"
    size: ModalSize.Small
    canSubmit: allowed
    onSubmit: sheet.done("submitted")
    ModalBody {
        topPadding: 8
        bottomPadding: 8
        ModalTitleField { objectName: "titleField"; width: parent.width; prompt: "Title"; focus: true }
    }
}
