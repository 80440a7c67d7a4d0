import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Tasks

// One task in a list: priority, key, status, title and sub-task progress, then up to three
// labels, the size, the due day and the assignee. A click opens it, a secondary click or the
// Menu key opens its menu; a drag carries its id under `preview`. Pending tasks show faded.
FocusScope {
    id: row
    property var issue
    property string speech
    property Item preview
    property IssueMenu menu
    readonly property var sizes: IssueFaces.listSizes(LayoutScale.value)
    readonly property bool hovering: hover.hovered

    implicitHeight: Math.max(sizes.rowHeight, content.implicitHeight)
    opacity: issue && issue.pending ? 0.6 : 1
    activeFocusOnTab: true
    Env.fontSize: 13
    Accessible.role: Accessible.Button
    Accessible.name: speech
    Accessible.onPressAction: open()

    function open() { if (AppModel.tasks) AppModel.tasks.open(issue.id) }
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
        color: row.hovering ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
                            : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        visible: row.activeFocus
        color: "transparent"
        border.width: 1
        border.color: Env.theme.accent
    }

    Row {
        id: content
        x: row.sizes.rowPadding
        width: row.width - 2 * row.sizes.rowPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: row.sizes.rowSpacing

        PriorityIcon {
            anchors.verticalCenter: parent.verticalCenter
            priority: row.issue ? row.issue.priority : 1
            color: Env.theme.muted
            size: 14
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(row.sizes.keyWidth, implicitWidth)
            text: row.issue ? row.issue.identifier : ""
            size: 12
            color: Env.theme.muted
        }
        StatusIcon {
            anchors.verticalCenter: parent.verticalCenter
            status: row.issue ? row.issue.state : undefined
            size: 14
        }
        VText {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, content.width - x - trailing.width
                                                     - Kit.r(12) - (sub.visible ? sub.width + content.spacing : 0)
                                                     - content.spacing))
            text: row.issue ? row.issue.title : ""
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        // The parts a task may lack are made only for the tasks that have them: a list or a
        // task's sub-tasks make many rows at once.
        Loader {
            id: sub
            anchors.verticalCenter: parent.verticalCenter
            active: !!(row.issue && row.issue.subIssueCount > 0)
            visible: active
            sourceComponent: SubIssueCount { issue: row.issue }
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: row.sizes.rowPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: row.sizes.rowSpacing
        Repeater {
            model: row.issue ? row.issue.labels.slice(0, 3) : []
            LabelChip {
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                label: modelData
            }
        }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: !!(row.issue && row.issue.size !== undefined && row.issue.size !== null)
            visible: active
            sourceComponent: SizeBadge { sizeCase: row.issue && row.issue.size != null ? row.issue.size : 1 }
        }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: !!(row.issue && row.issue.dueDate !== undefined && row.issue.dueDate !== null)
            visible: active
            sourceComponent: DueChip {
                due: row.issue && row.issue.dueDate != null ? row.issue.dueDate : ""
                overdue: !!(row.issue && row.issue.overdue)
                size: 11
            }
        }
        AssigneeAvatar {
            anchors.verticalCenter: parent.verticalCenter
            name: row.issue ? row.issue.assigneeName : undefined
            size: 20
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: { row.forceActiveFocus(); row.open() }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.showMenu()
    }
    DragHandler {
        id: drag
        target: null
        // A scroller under the pointer must not take the drag over.
        grabPermissions: PointerHandler.TakeOverForbidden
        enabled: row.preview !== null
        onActiveChanged: active ? row.preview.start(row.issue, centroid.scenePosition)
                                : row.preview.finish()
        onCentroidChanged: if (active) row.preview.follow(centroid.scenePosition)
    }
}
