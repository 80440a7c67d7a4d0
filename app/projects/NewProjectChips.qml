import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The new project's property chips: status, lead, members, the two dates, the task key and the
// labels. Each writes the sheet's state; only a label made here exists before the project does.
FlowRow {
    id: chips
    property var sheet
    readonly property ProjectsState projects: ProjectsState
    readonly property var labelList: Shared.labelChoices
    readonly property var leadMember: sheet.lead !== undefined && projects ? projects.membersNamed([sheet.lead], SessionCore.members) : []
    readonly property var others: projects ? projects.membersNamed(sheet.members.filter(id => id !== sheet.me), SessionCore.members) : []
    readonly property var chosenLabels: projects ? projects.labelsChosen(labelList, sheet.labels) : []

    function optionOf(item) {
        for (let p = item; p; p = p.parent)
            if (p.optionId !== undefined) return p.optionId
        return ""
    }

    spacing: Kit.r(6)

    ModalChip {
        objectName: "statusChip"
        help: "Status"
        label: ProjectKit.statusTitle(chips.sheet.status)
        icon: Component { ProjectStatusIcon { status: chips.sheet.status; size: 14 } }
        content: Component {
            PickerList {
                options: ProjectKit.statusOptions(statusGlyph)
                selected: [ProjectKit.statusTitle(chips.sheet.status)]
                onPick: (id) => { const s = ProjectKit.statusNamed(id); if (s > 0) chips.sheet.status = s }
            }
        }
    }
    ModalChip {
        objectName: "leadChip"
        help: "Lead"
        label: chips.leadMember.length > 0 ? ProjectKit.firstName(chips.leadMember[0].name) : "Lead"
        placeholder: chips.leadMember.length === 0
        icon: Component { AssigneeAvatar { name: chips.leadMember.length > 0 ? chips.leadMember[0].name : undefined; size: 16 } }
        content: Component {
            PropertyPicker {
                table: chips.projects.leadPicks(chips.sheet.lead)
                onPick: (id) => chips.sheet.lead = id === "none" ? undefined : id
            }
        }
    }
    ModalChip {
        objectName: "membersChip"
        help: "Members"
        label: ProjectKit.membersLabel(chips.sheet.members.length)
        placeholder: chips.sheet.members.length < 2
        icon: Component {
            Item {
                implicitWidth: chips.others.length > 0 ? avatars.implicitWidth : plusGlyph.implicitWidth
                implicitHeight: chips.others.length > 0 ? avatars.implicitHeight : plusGlyph.implicitHeight
                Row {
                    id: avatars
                    visible: chips.others.length > 0
                    spacing: -Kit.r(4)
                    Repeater {
                        model: chips.others.slice(0, 3)
                        Avatar { required property var modelData; name: modelData.name; size: 16 }
                    }
                }
                ChipGlyph { id: plusGlyph; visible: chips.others.length === 0; symbol: "plus" }
            }
        }
        content: Component {
            PropertyPicker {
                table: chips.projects.memberPicks(chips.sheet.members)
                onPick: (id) => chips.sheet.members = ProjectKit.toggled(chips.sheet.members, id)
            }
        }
    }
    ModalChip {
        objectName: "startChip"
        help: "Start date"
        label: chips.sheet.start !== undefined ? TaskMarks.dueShort(chips.sheet.start) : "Start date"
        placeholder: chips.sheet.start === undefined
        floating: true
        icon: Component { ChipGlyph { symbol: "clock" } }
        content: Component { DatesCard { editing: 0 } }
    }
    ModalChip {
        objectName: "targetChip"
        help: "Target date"
        label: chips.sheet.target !== undefined ? TaskMarks.dueShort(chips.sheet.target) : "Target date"
        placeholder: chips.sheet.target === undefined
        floating: true
        icon: Component { ChipGlyph { symbol: "flag" } }
        content: Component { DatesCard { editing: 1 } }
    }
    ModalChip {
        objectName: "keyChip"
        help: "Task key: tasks are numbered " + chips.sheet.shownKey + "-1, " + chips.sheet.shownKey + "-2, …"
        label: chips.sheet.shownKey
        icon: Component { ChipGlyph { symbol: "number" } }
        content: Component {
            Column {
                padding: Kit.r(12)
                spacing: Kit.r(6)
                C.TextField {
                    id: keyEdit
                    objectName: "keyEditor"
                    width: Kit.r(160)
                    Accessible.name: "Task key"
                    placeholderText: ProjectKit.shownKey(chips.sheet.name, "")
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    text: chips.sheet.key
                    onTextEdited: {
                        if (preeditText.length > 0) return
                        const clean = ProjectKit.cleanKey(text)
                        const at = Math.min(ProjectKit.cleanKey(text.substring(0, cursorPosition)).length, clean.length)
                        chips.sheet.key = clean
                        if (text !== clean) text = clean
                        cursorPosition = at
                    }
                    Component.onCompleted: forceActiveFocus()
                }
                VText {
                    text: "Tasks: " + chips.sheet.shownKey + "-1, " + chips.sheet.shownKey + "-2, …"
                    textFormat: Text.PlainText
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }
    ModalChip {
        objectName: "labelsChip"
        help: "Labels"
        label: chips.chosenLabels.length > 0 ? chips.chosenLabels.map(l => l.name).join(", ") : "Labels"
        placeholder: chips.chosenLabels.length === 0
        icon: Component {
            Item {
                implicitWidth: chips.chosenLabels.length > 0 ? dots.implicitWidth : diamond.implicitWidth
                implicitHeight: chips.chosenLabels.length > 0 ? dots.implicitHeight : diamond.implicitHeight
                Row {
                    id: dots
                    visible: chips.chosenLabels.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(2)
                    Repeater {
                        model: chips.chosenLabels.slice(0, 3)
                        Rectangle {
                            required property var modelData
                            width: Kit.r(8); height: Kit.r(8); radius: width / 2
                            color: Theme.color(modelData.color)
                        }
                    }
                }
                ChipGlyph { id: diamond; visible: chips.chosenLabels.length === 0; symbol: "diamond" }
            }
        }
        content: Component {
            PropertyPicker {
                table: chips.projects.labelPicks(chips.labelList, chips.sheet.labels)
                onPick: (id) => chips.sheet.labels = ProjectKit.toggled(chips.sheet.labels, id)
                onCreate: (text) => {
                    const color = ProjectKit.labelColor(chips.projects.labelCount(chips.labelList))
                    Shared.createLabel(text, color).then(id => {
                        // Appended to the labels as they stand when it is made.
                        if (id) chips.sheet.labels = chips.sheet.labels.concat([id])
                    })
                }
            }
        }
    }

    component DatesCard: RangeDatePicker {
        start: chips.sheet.start !== undefined ? chips.sheet.start : ""
        target: chips.sheet.target !== undefined ? chips.sheet.target : ""
        onDatesSet: (from, to) => {
            chips.sheet.start = from.length > 0 ? from : undefined
            chips.sheet.target = to.length > 0 ? to : undefined
            Env.closeFloating()
        }
    }
    Component {
        id: statusGlyph
        ProjectStatusIcon { status: ProjectKit.statusNamed(chips.optionOf(this)); size: 13 }
    }
}
