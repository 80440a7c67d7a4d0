import QtQuick
import Vusk.Kit

// A sheet with six fields, as the modal host shows it.
ModalShell {
    id: sheet
    crumb: ({ name: "Launch", color: "#D9822B" })
    title: "New task"
    action: "Create task"
    size: ModalSize.Medium
    canSubmit: title.length > 0
    onSubmit: Env.closeModal()

    ModalBody {
        topPadding: Kit.r(8)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(14)
        ModalTitleField { width: parent.width; prompt: "Task title" }
        ModalField { label: "Project"; ModalBox { VText { text: "Launch" } } }
        ModalField { label: "Assignee"; ModalBox { VText { text: "Nobody yet"; color: Env.theme.muted } } }
        ModalField { label: "Due"; note: "optional"; ModalBox { VText { text: "Friday" } } }
        ModalField { label: "Labels"; ModalBox { VText { text: "design, web" } } }
        ModalSwitch { text: "Notify the assignee"; checked: true }
    }
}
