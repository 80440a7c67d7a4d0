import QtQuick
import Vusk.Kit

// The benchmark's sheet: six fields.
ModalShell {
    crumb: ({ name: "Launch", color: "#D9822B" })
    title: "New task"
    action: "Create task"
    ModalBody {
        topPadding: Kit.r(8)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(14)
        ModalTitleField { width: parent.width; prompt: "Task title" }
        ModalField { label: "Project"; ModalBox { VText { text: "Launch" } } }
        ModalField { label: "Assignee"; ModalBox { VText { text: "Nobody yet" } } }
        ModalField { label: "Due"; note: "optional"; ModalBox { VText { text: "Friday" } } }
        ModalField { label: "Labels"; ModalBox { VText { text: "design, web" } } }
        ModalSwitch { text: "Notify the assignee"; checked: true }
    }
}
