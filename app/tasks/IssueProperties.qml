import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The task's properties beside its screen: eight rows, each opening its picker, whose choices
// become one change of the task; a divider; who opened the task and when. It keeps nothing: the
// next reload draws the changed task.
Item {
    id: panel
    property var issue
    readonly property TasksState tasks: TasksState
    readonly property bool sub: !!(issue && issue.parentId)

    IssuePanel {
        id: logic
        app: SessionCore
        issue: panel.issue
    }

    Column {
        id: column
        x: Kit.r(16)
        y: Kit.r(16) + 2
        width: panel.width - 2 * Kit.r(16)
        spacing: Kit.r(2)
        Env.fontSize: 13
        Env.fontWeight: Kit.regular

        Item {
            width: parent.width
            height: caption.implicitHeight + Kit.r(4)
            SectionLabel { id: caption; title: "Properties" }
        }

        IssuePropertyRow {
            objectName: "status"
            label: "Status"
            help: "Change status"
            face: Row {
                spacing: Kit.r(6)
                StatusIcon { status: panel.issue ? panel.issue.state : undefined; size: 14; anchors.verticalCenter: parent.verticalCenter }
                VText { text: panel.issue ? panel.issue.state.name : ""; anchors.verticalCenter: parent.verticalCenter }
            }
            picker: PropertyPicker {
                table: logic.statusTable
                onPick: id => logic.setStatus(id)
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "priority"
            label: "Priority"
            help: "Change priority"
            face: Row {
                spacing: Kit.r(6)
                PriorityIcon { priority: panel.issue ? panel.issue.priority : 1; color: Env.theme.text; size: 14; anchors.verticalCenter: parent.verticalCenter }
                VText { text: TaskMarks.priorityTitle(panel.issue ? panel.issue.priority : 1); anchors.verticalCenter: parent.verticalCenter }
            }
            picker: PropertyPicker {
                table: Pickers.priority(panel.issue ? panel.issue.priority : 1)
                onPick: id => logic.setPriority(Pickers.pickedPriority(id))
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "assignee"
            label: "Assignee"
            help: "Assign"
            face: Row {
                spacing: Kit.r(6)
                AssigneeAvatar { name: panel.issue ? panel.issue.assigneeName : undefined; size: 18; anchors.verticalCenter: parent.verticalCenter }
                VText {
                    text: panel.issue && panel.issue.assigneeName !== undefined ? panel.issue.assigneeName : "No assignee"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            picker: PropertyPicker {
                table: logic.assigneeTable
                onPick: id => logic.setAssignee(Pickers.pickedOptional(id))
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "size"
            label: "Size"
            help: "Estimate"
            face: Row {
                spacing: Kit.r(6)
                readonly property bool set: !!panel.issue && panel.issue.size !== undefined
                SizeBadge { visible: parent.set; sizeCase: parent.set ? panel.issue.size : 1; anchors.verticalCenter: parent.verticalCenter }
                VText {
                    text: parent.set ? TaskMarks.sizeTitle(panel.issue.size) : "No size"
                    color: parent.set ? Env.theme.text : Env.theme.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            picker: PropertyPicker {
                table: Pickers.size(panel.issue ? panel.issue.size : undefined)
                onPick: id => logic.setSize(Pickers.pickedSize(id))
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "due"
            label: "Due date"
            help: "Set a due date"
            floating: true
            face: Item {
                readonly property bool set: !!panel.issue && panel.issue.dueDate !== undefined
                implicitWidth: set ? chip.implicitWidth : none.implicitWidth
                implicitHeight: set ? chip.implicitHeight : none.implicitHeight
                DueChip { id: chip; visible: parent.set; due: parent.set ? panel.issue.dueDate : ""; overdue: !!panel.issue && panel.issue.overdue; size: 13 }
                VText { id: none; visible: !parent.set; text: "No due date"; color: Env.theme.muted }
            }
            picker: SingleDatePicker {
                current: panel.issue && panel.issue.dueDate !== undefined ? panel.issue.dueDate : ""
                label: "Due date"
                quick: ["Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"]
                canClear: true
                typed: ""
                onPick: day => logic.setDue(day.length > 0 ? day : undefined)
            }
        }
        IssuePropertyRow {
            objectName: "labels"
            label: "Labels"
            help: "Labels"
            face: Item {
                id: labelsFace
                readonly property var labels: panel.issue ? panel.issue.labels : []
                implicitWidth: labels.length > 0 ? Math.min(flow.implicitWidth, column.width - Kit.r(100)) : noLabels.implicitWidth
                implicitHeight: labels.length > 0 ? flow.implicitHeight : noLabels.implicitHeight
                FlowRow {
                    id: flow
                    visible: parent.labels.length > 0
                    width: column.width - Kit.r(100)
                    spacing: 6
                    Repeater {
                        model: labelsFace.labels
                        LabelChip { required property var modelData; label: modelData }
                    }
                }
                VText { id: noLabels; visible: parent.labels.length === 0; text: "Add labels"; color: Env.theme.muted }
            }
            picker: PropertyPicker {
                table: logic.labelsTable
                onPick: id => logic.toggleLabel(id)
                onCreate: text => logic.createLabel(text)
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "project"
            label: "Project"
            help: panel.sub ? "A subtask stays in its parent's project"
                            : "Move to another project, with its subtasks. They take its next numbers."
            fixed: panel.sub
            face: ProjectChip { project: panel.issue ? panel.issue.project : undefined; size: 13 }
            picker: PropertyPicker {
                table: logic.projectTable
                onPick: id => logic.setProject(id)
                onDismiss: Env.closeFloating()
            }
        }
        IssuePropertyRow {
            objectName: "milestone"
            label: "Milestone"
            help: "One of the project's milestones"
            face: Row {
                spacing: Kit.r(6)
                readonly property bool set: !!panel.issue && panel.issue.milestoneName !== undefined
                MilestoneMark { visible: parent.set; fraction: logic.fraction; anchors.verticalCenter: parent.verticalCenter }
                VText {
                    text: parent.set ? panel.issue.milestoneName : "No milestone"
                    color: parent.set ? Env.theme.text : Env.theme.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            picker: PropertyPicker {
                table: Pickers.milestone(logic.milestones, panel.issue ? panel.issue.milestoneId : undefined)
                onPick: id => logic.setMilestone(Pickers.pickedOptional(id))
                onDismiss: Env.closeFloating()
            }
        }

        Item {
            width: parent.width
            height: Math.max(1, Kit.r(1)) + 2 * Kit.r(8)
            Rectangle {
                y: Kit.r(8)
                width: parent.width
                height: Math.max(1, Kit.r(1))
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            }
        }
        VText {
            objectName: "opened"
            width: parent.width
            text: logic.opened
            size: 11
            color: Env.theme.muted
            wrapMode: Text.Wrap
        }
    }
}
