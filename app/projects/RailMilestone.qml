import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// One milestone: its mark, its name edited in place (saved when the field is left) and its target
// day. The name follows the record while it is not being edited.
Item {
    id: row
    property var milestone
    property color color
    property int fill: 0
    readonly property bool current: fill === 1

    implicitHeight: Math.max(Kit.r(30), field.implicitHeight)
    opacity: milestone && milestone.pending ? 0.6 : 1
    Env.fontSize: 13

    function save(name, date) {
        ProjectsState.saveMilestone(milestone.id, name, date)
    }
    function finish() {
        const typed = ProjectKit.trimBlanks(field.text)
        if (typed.length === 0) { field.text = milestone.name; return }
        if (typed !== milestone.name) save(typed, milestone.targetDate)
    }

    Connections {
        target: row
        function onMilestoneChanged() { if (!field.activeFocus && field.text !== row.milestone.name) field.text = row.milestone.name }
    }
    Component.onCompleted: field.text = milestone.name

    HoverHandler { id: hover }
    C.ToolTip.visible: hover.hovered && !dates.open
    C.ToolTip.delay: 800
    C.ToolTip.text: milestone ? ProjectKit.milestoneTip(milestone.progress) : ""

    Row {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: Kit.r(10)
        Diamond { anchors.verticalCenter: parent.verticalCenter; fill: row.fill; color: row.color }
        C.TextField {
            id: field
            objectName: "milestoneName"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - Kit.r(14) - dates.width - 2 * parent.spacing + Kit.r(7)
            padding: 0
            leftPadding: 0
            rightPadding: 0
            background: Item {}
            placeholderText: "Milestone name"
            font.family: "Inter"
            font.pixelSize: TextSize.fontSize(13, Env.textScale)
            font.weight: row.current ? Font.DemiBold : Font.Normal
            color: Env.theme.text
            onAccepted: row.forceActiveFocus()
            onActiveFocusChanged: if (!activeFocus && Window.active) row.finish()
        }
        PropertyButton {
            id: dates
            objectName: "milestoneDate"
            anchors.verticalCenter: parent.verticalCenter
            style: "row"
            floating: true
            help: "Target date"
            label: Component {
                VText {
                    text: row.milestone && row.milestone.targetDate !== undefined ? TaskMarks.dueShort(row.milestone.targetDate) : "No date"
                    textFormat: Text.PlainText
                    color: Env.theme.muted
                }
            }
            content: Component {
                SingleDatePicker {
                    current: row.milestone && row.milestone.targetDate !== undefined ? row.milestone.targetDate : ""
                    label: "Target date"
                    canClear: true
                    onPick: (day) => row.save(row.milestone.name, day.length > 0 ? day : undefined)
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => menu.popup(mouse.x, mouse.y)
        PopupMenu {
            id: menu
            C.MenuItem {
                objectName: "deleteMilestone"
                text: "Delete milestone"
                onTriggered: ProjectsState.deleteMilestone(row.milestone.id)
            }
        }
    }
}
