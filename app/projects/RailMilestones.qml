import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The project's milestones: a row per milestone with its mark, name and target day, and an editor
// that adds them one after another.
Column {
    id: block
    property var info
    property bool adding: false
    readonly property var milestones: info ? info.milestones : []
    readonly property var fills: ProjectKit.milestoneFills(info)
    // Keyed by id: a new record keeps the rows, and the one being renamed, as they are.
    ProjectLists { id: lists; info: block.info; window: block.Window.window }
    readonly property color tint: Theme.color(info ? info.color : "")
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    function add() {
        const name = ProjectKit.trimBlanks(newName.text)
        if (name.length === 0) { adding = false; return }
        newName.text = ""
        ProjectsState.addMilestone(info.id, name)
        newName.forceActiveFocus()
    }

    topPadding: Kit.r(18)
    spacing: Kit.r(4)
    Env.fontSize: 13

    Rectangle { parent: block; y: 0; width: block.width; height: 1; color: block.line; opacity: 0.7 }

    Item {
        width: parent.width
        height: Math.max(heading.height, plus.height) + Kit.r(6)
        VText { id: heading; anchors.verticalCenter: plus.verticalCenter; text: "Milestones"; textFormat: Text.PlainText; size: 13; weight: Kit.semibold }
        Item {
            id: plus
            objectName: "addMilestone"
            anchors.right: parent.right
            width: Kit.r(20)
            height: Kit.r(20)
            Accessible.role: Accessible.Button
            Accessible.name: "Add a milestone"
            SymbolIcon { anchors.centerIn: parent; name: "plus"; size: 12; color: Env.theme.muted }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: { block.adding = true; newName.forceActiveFocus() }
                C.ToolTip.visible: containsMouse
                C.ToolTip.text: "Add a milestone"
            }
        }
    }
    VText {
        objectName: "milestonesEmpty"
        visible: block.milestones.length === 0 && !block.adding
        width: parent.width
        wrapMode: Text.Wrap
        text: "Break the project into stages, each with a target date."
        textFormat: Text.PlainText
        size: 13
        color: Env.theme.muted
    }
    Repeater {
        model: lists.milestones
        RailMilestone {
            required property var record
            required property int index
            width: block.width
            milestone: record
            color: block.tint
            fill: block.fills[index] !== undefined ? block.fills[index] : 0
        }
    }
    Item {
        objectName: "milestoneEditor"
        visible: block.adding
        width: parent.width
        height: visible ? Math.max(Kit.r(30), newName.implicitHeight) : 0
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: Kit.r(10)
            Diamond { anchors.verticalCenter: parent.verticalCenter; fill: 0; color: block.tint }
            C.TextField {
                id: newName
                objectName: "newMilestone"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Kit.r(14) - parent.spacing
                padding: 0
                leftPadding: 0
                rightPadding: 0
                background: Item {}
                placeholderText: "Milestone name"
                placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
                color: Env.theme.text
                onAccepted: block.add()
                Keys.onEscapePressed: { text = ""; block.adding = false }
                onActiveFocusChanged: if (!activeFocus && Window.active && text.length === 0) block.adding = false
            }
        }
    }
}
