import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Tasks

// One task on the board: key and assignee, status and title (up to three lines), and a
// wrapping row of its priority, size, due day, sub-task progress and labels. A click opens it, a
// secondary click or the Menu key opens its menu, a drag carries its id under `preview`.
FocusScope {
    id: card
    property var issue
    property string speech
    property DragPreview preview
    property IssueMenu menu
    readonly property int pad: Kit.r(12)

    implicitHeight: content.implicitHeight + 2 * pad
    opacity: issue && issue.pending ? 0.6 : 1
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: speech
    Accessible.onPressAction: open()

    function open() { TasksState.open(issue.id) }
    function showMenu() { if (menu) menu.openFor(issue.id) }

    Keys.onReturnPressed: open()
    Keys.onSpacePressed: open()
    Keys.onMenuPressed: showMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            showMenu()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.surface
        border.width: 1
        border.color: card.activeFocus ? Env.theme.accent
                                       : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }

    Column {
        id: content
        x: card.pad
        y: card.pad
        width: card.width - 2 * card.pad
        spacing: Kit.r(8)

        Item {
            width: parent.width
            height: Math.max(key.implicitHeight, avatar.height)
            VText {
                id: key
                anchors.verticalCenter: parent.verticalCenter
                text: card.issue ? card.issue.identifier : ""
                size: 11
                color: Env.theme.muted
            }
            AssigneeAvatar {
                id: avatar
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: card.issue ? card.issue.assigneeName : undefined
                size: 18
            }
        }
        Row {
            width: parent.width
            spacing: Kit.r(6)
            StatusIcon {
                id: glyph
                y: Kit.r(2)
                status: card.issue ? card.issue.state : undefined
                size: 14
            }
            VText {
                width: parent.width - glyph.width - parent.spacing
                text: card.issue ? card.issue.title : ""
                size: 13
                weight: Kit.medium
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
        FlowRow {
            width: parent.width
            spacing: 6
            PriorityIcon {
                priority: card.issue ? card.issue.priority : 1
                color: Env.theme.muted
                size: 14
            }
            SizeBadge {
                visible: !!(card.issue && card.issue.size !== undefined && card.issue.size !== null)
                sizeCase: visible ? card.issue.size : 1
            }
            DueChip {
                visible: !!(card.issue && card.issue.dueDate !== undefined && card.issue.dueDate !== null)
                due: visible ? card.issue.dueDate : ""
                overdue: card.issue ? card.issue.overdue : false
                size: 11
            }
            SubIssueCount {
                visible: !!(card.issue && card.issue.subIssueCount > 0)
                issue: card.issue
            }
            Repeater {
                model: card.issue ? card.issue.labels : []
                LabelChip {
                    required property var modelData
                    label: modelData
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: { card.forceActiveFocus(); card.open() }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: card.showMenu()
    }
    DragHandler {
        target: null
        // A scroller under the pointer must not take the drag over.
        grabPermissions: PointerHandler.TakeOverForbidden
        enabled: card.preview !== null
        onActiveChanged: active ? card.preview.start(card.issue, centroid.scenePosition)
                                : card.preview.finish()
        onCentroidChanged: if (active) card.preview.follow(centroid.scenePosition)
    }
}
