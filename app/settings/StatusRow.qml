import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Settings

// One status: its handle, icon, name, the default badge, the description, the task count and its
// menu. The whole row drags the status's id and takes dropped text; the row the drag is over is
// tinted with a bar on its top edge.
Item {
    id: row
    required property StatusesPage page
    property string statusId
    property string name
    property var icon
    property string description
    property string taskCount
    property bool isDefault
    property bool lastInGroup
    property StatusDragPreview preview
    signal edit()
    signal remove()
    readonly property var theme: Env.theme
    readonly property bool dark: theme.isDark
    readonly property bool marked: page.dropTarget === statusId
    objectName: "statusRow." + name
    width: parent ? parent.width : implicitWidth
    height: Kit.r(38)

    Rectangle {
        anchors.fill: parent
        color: row.marked ? Kit.alpha(row.theme.accent, row.dark ? 0.14 : 0.05) : "transparent"
    }
    Rectangle {
        objectName: "dropBar"
        visible: row.marked
        width: parent.width
        height: Kit.r(2)
        color: row.theme.accent
    }
    Row {
        id: line
        x: Kit.r(12)
        width: row.width - Kit.r(12) - Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        DragDots {
            anchors.verticalCenter: parent.verticalCenter
            HoverHandler { id: dotsHover }
            C.ToolTip.visible: dotsHover.hovered
            C.ToolTip.text: "Drag to reorder"
            C.ToolTip.delay: 600
        }
        StatusIcon {
            anchors.verticalCenter: parent.verticalCenter
            status: row.icon
            size: 13
        }
        VText {
            id: nameText
            anchors.verticalCenter: parent.verticalCenter
            text: row.name
            weight: Kit.medium
            maximumLineCount: 1
        }
        // Made for the one default status only.
        Loader {
            active: row.isDefault
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: SettingsBadge {
                objectName: "defaultBadge"
                text: "Default for new tasks"
                fill: Kit.alpha(Env.theme.text, row.dark ? 0.08 : 0.05)
                ink: Kit.alpha(Env.theme.text, row.dark ? 0.82 : 0.8)
            }
        }
        VText {
            objectName: "description"
            visible: row.description.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, line.width - x - count.width - more.width
                                        - 3 * line.spacing - Kit.r(8)))
            text: row.description
            size: 12
            color: Env.theme.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    TaskCount {
        id: count
        anchors.right: more.left
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        text: row.taskCount
    }
    MoreMenu {
        id: more
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        title: row.name + " options"
        canDelete: !row.lastInGroup
        onEdit: row.edit()
        onRemove: row.remove()
    }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/plain"]
        onEntered: row.page.enter(row.statusId)
        onExited: row.page.leave(row.statusId)
        onDropped: drop => {
            const dragged = drop.source && drop.source.statusId !== undefined ? drop.source.statusId
                                                                             : drop.text
            if (dragged === undefined || dragged === null || dragged.length === 0) {
                row.page.leave(row.statusId)
                return
            }
            drop.accepted = true
            row.page.move(dragged, row.statusId)
        }
    }
    DragHandler {
        id: dragging
        target: null
        grabPermissions: PointerHandler.TakeOverForbidden
        enabled: row.preview !== null
        onActiveChanged: active ? row.preview.start(row.statusId, row.name, row.icon, centroid.scenePosition)
                                : row.preview.finish()
        onCentroidChanged: if (active) row.preview.follow(centroid.scenePosition)
    }
    // A row scrolled out of the list while its status is dragged goes; its drag ends with it,
    // dropping nothing.
    Component.onDestruction: if (dragging.active && row.preview) row.preview.cancel()
}
