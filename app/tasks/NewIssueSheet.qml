import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Tasks

// Makes a task: its title, a plain description and its properties as chips. Create task (also
// Ctrl+Return) closes the sheet, or with Create more leaves it open for the next task with the
// same properties. The sheet is given where the task goes: {projectId, stateId}.
ModalShell {
    id: sheet
    objectName: "newIssueSheet"
    signal done(var result)
    property var item
    readonly property alias form: form
    readonly property TasksState tasks: TasksState
    crumb: form.crumb
    title: "New task"
    size: ModalSize.Large
    action: "Create task"
    canSubmit: form.ready
    footerInset: Kit.r(24)
    leading: ModalSwitch {
        objectName: "createMore"
        text: "Create more"
        checked: form.createMore
        onToggled: form.createMore = checked
    }
    onSubmit: form.create()

    NewIssueForm {
        id: form
        app: SessionCore
        onDismiss: sheet.Env.closeModal()
        onFocusTitle: titleField.forceActiveFocus()
    }

    Component.onCompleted: form.start(sheet.item ?? ({}))

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(18)
        spacing: Kit.r(12)

        Column {
            width: parent.width
            spacing: Kit.r(8)
            ModalTitleField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                prompt: "Task title"
                focus: true
                text: form.title
                onTextEdited: form.title = text
            }
            Item {
                objectName: "descriptionArea"
                width: parent.width
                height: Kit.r(90)
                Env.fontSize: 14
                Env.fontWeight: Kit.regular
                VText {
                    y: Kit.r(1)
                    visible: form.description.length === 0
                    text: "Add a description…"
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                C.ScrollView {
                    anchors.fill: parent
                    C.TextArea {
                        id: descriptionField
                        objectName: "descriptionField"
                        padding: 0
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        background: null
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        selectByMouse: true
                        Env.fontSize: 14
                        Env.fontWeight: Kit.regular
                        font: Env.font
                        color: Env.theme.text
                        text: form.description
                        onTextChanged: form.description = text
                    }
                }
            }
        }

        FlowRow {
            objectName: "chips"
            width: parent.width
            spacing: Kit.r(6)

            PropertyButton {
                objectName: "statusChip"
                help: "Status"
                label: Row {
                    spacing: Kit.r(6)
                    StatusIcon { visible: form.state !== undefined; status: form.state; size: 14; anchors.verticalCenter: parent.verticalCenter }
                    VText { text: form.state !== undefined ? form.state.name : ""; anchors.verticalCenter: parent.verticalCenter }
                }
                content: PropertyPicker {
                    table: form.statusTable
                    onPick: id => form.stateId = id
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "priorityChip"
                help: "Priority"
                label: Row {
                    spacing: Kit.r(6)
                    PriorityIcon { priority: form.priority; color: Env.theme.text; size: 14; anchors.verticalCenter: parent.verticalCenter }
                    VText { text: TaskMarks.priorityTitle(form.priority); anchors.verticalCenter: parent.verticalCenter }
                }
                content: PropertyPicker {
                    table: Pickers.priority(form.priority)
                    onPick: id => form.priority = Pickers.pickedPriority(id)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "assigneeChip"
                help: "Assignee"
                label: Row {
                    spacing: Kit.r(6)
                    AssigneeAvatar { name: form.assigneeName; size: 16; anchors.verticalCenter: parent.verticalCenter }
                    VText { text: form.assigneeName !== undefined ? form.assigneeName : "Assignee"; anchors.verticalCenter: parent.verticalCenter }
                }
                content: PropertyPicker {
                    table: form.assigneeTable
                    onPick: id => form.assignee = Pickers.pickedOptional(id)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "sizeChip"
                help: "Size"
                label: Row {
                    spacing: Kit.r(6)
                    SymbolIcon { visible: form.size === undefined; name: "ruler"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                    SizeBadge { visible: form.size !== undefined; sizeCase: form.size ?? 1; anchors.verticalCenter: parent.verticalCenter }
                    VText { text: form.size !== undefined ? TaskMarks.sizeTitle(form.size) : "Size"; anchors.verticalCenter: parent.verticalCenter }
                }
                content: PropertyPicker {
                    table: Pickers.size(form.size)
                    onPick: id => form.size = Pickers.pickedSize(id)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "labelsChip"
                help: "Labels"
                label: Row {
                    spacing: Kit.r(4)
                    SymbolIcon { visible: form.labelChips.length === 0; name: "tag"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                    VText { visible: form.labelChips.length === 0; text: "Labels"; anchors.verticalCenter: parent.verticalCenter }
                    Repeater {
                        model: form.labelChips
                        LabelChip { required property var modelData; label: modelData; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                content: PropertyPicker {
                    table: form.labelsTable
                    onPick: id => form.toggleLabel(id)
                    onCreate: text => form.createLabel(text)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "projectChip"
                help: "Project"
                label: Item {
                    implicitWidth: form.chosenProject !== undefined ? chip.implicitWidth : 0
                    implicitHeight: chip.implicitHeight
                    ProjectChip { id: chip; visible: form.chosenProject !== undefined; project: form.chosenProject; size: 12 }
                }
                content: PropertyPicker {
                    table: form.projectTable
                    onPick: id => form.pickProject(id)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "milestoneChip"
                visible: form.milestones.length > 0
                help: "Milestone"
                label: Row {
                    spacing: Kit.r(5)
                    SymbolIcon { visible: form.milestoneChip === undefined; name: "diamond"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                    MilestoneMark { visible: form.milestoneChip !== undefined; fraction: form.milestoneChip !== undefined ? form.milestoneChip.progress.fraction : 0; anchors.verticalCenter: parent.verticalCenter }
                    VText { text: form.milestoneChip !== undefined ? form.milestoneChip.name : "Milestone"; anchors.verticalCenter: parent.verticalCenter }
                }
                content: PropertyPicker {
                    table: Pickers.milestone(form.milestones, form.milestone)
                    onPick: id => form.milestone = Pickers.pickedOptional(id)
                    onDismiss: Env.closeFloating()
                }
            }
            PropertyButton {
                objectName: "dueChip"
                help: "Due date"
                floating: true
                label: Row {
                    spacing: Kit.r(6)
                    SymbolIcon { visible: form.due === undefined; name: "calendar"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                    VText { visible: form.due === undefined; text: "Due date"; anchors.verticalCenter: parent.verticalCenter }
                    DueChip { visible: form.due !== undefined; due: form.due ?? ""; overdue: false; size: 12; anchors.verticalCenter: parent.verticalCenter }
                }
                content: SingleDatePicker {
                    current: form.due ?? ""
                    label: "Due date"
                    quick: ["Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"]
                    canClear: true
                    typed: ""
                    onPick: day => form.due = day.length > 0 ? day : undefined
                }
            }
        }
    }
}
