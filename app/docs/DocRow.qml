import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One page or folder of the docs sidebar: the chevron of a tree row that can open, the icon, the
// title (or the rename field) with its lock, and the plus of the hovered tree row. It opens on a
// click, carries its id when dragged, takes drops and has its menu on a right click.
Item {
    id: row
    required property var sidebar  // the view-local state: hovered, renaming, draft, dropTarget
    required property var docs     // the sidebar's model
    required property var preview  // the drag's preview
    required property int section
    required property string nodeId
    required property string title
    required property bool folder
    required property int depth
    required property int chevron
    required property bool selected
    required property bool locked
    required property string color
    required property bool tree

    readonly property bool renaming: sidebar.renaming === nodeId
    readonly property bool plusShown: tree && sidebar.hovered === nodeId && !renaming
    readonly property color dim: Kit.alpha(Env.theme.sidebarText, 0.62)

    objectName: "docRow:" + section + ":" + nodeId
    height: Kit.r(28)
    Accessible.role: Accessible.Button
    Accessible.name: folder ? title + ", folder" : title
    Accessible.selected: selected

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: Kit.r(6)
        color: row.selected ? Env.theme.sidebarActive
             : row.sidebar.dropTarget === row.nodeId ? Kit.alpha(Env.theme.sidebarActive, 0.5)
             : "transparent"
    }

    HoverHandler {
        onHoveredChanged: {
            if (hovered) row.sidebar.hovered = row.nodeId
            else if (row.sidebar.hovered === row.nodeId) row.sidebar.hovered = null
        }
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onTapped: (point, button) => {
            if (button === Qt.RightButton) row.openMenu(point.position.x, point.position.y)
            else row.docs.activate(row.nodeId)
        }
    }
    Keys.onMenuPressed: openMenu(0, height)
    DragHandler {
        objectName: "drag"
        target: null
        enabled: !row.renaming
        // A scroller under the pointer must not take the drag over.
        grabPermissions: PointerHandler.TakeOverForbidden
        onActiveChanged: active ? row.preview.start(row.nodeId, row.title, row.folder, centroid.scenePosition)
                                : row.preview.finish()
        onCentroidChanged: if (active) row.preview.follow(centroid.scenePosition)
    }
    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/plain"]
        onEntered: row.sidebar.dropTarget = row.nodeId
        onExited: if (row.sidebar.dropTarget === row.nodeId) row.sidebar.dropTarget = null
        onDropped: drop => {
            if (row.sidebar.dropTarget === row.nodeId) row.sidebar.dropTarget = null
            drop.accepted = row.docs.drop(row.nodeId, drop.source && drop.source.pageId ? drop.source.pageId : "",
                                          drop.hasText ? drop.text : "")
        }
    }

    Row {
        id: content
        x: row.docs.indent(row.depth, LayoutScale.value)
        width: row.width - x - Kit.r(8)
        height: row.height
        spacing: Kit.r(6)

        Item {
            objectName: "chevronSlot"
            width: Kit.r(12)
            height: parent.height
            // A plain icon with its own tap: a control per row would cost the list's first frame.
            Item {
                objectName: "chevron"
                visible: row.chevron > 0
                anchors.fill: parent
                Accessible.role: Accessible.Button
                Accessible.name: row.chevron === 2 ? "Collapse" : "Expand"
                SymbolIcon {
                    anchors.centerIn: parent
                    name: row.chevron === 2 ? "chevron.down" : "chevron.right"
                    size: 9
                    color: row.dim
                }
                // Takes the press for itself, so the row's own tap does not fold it back.
                TapHandler {
                    gesturePolicy: TapHandler.WithinBounds
                    onTapped: row.docs.toggle(row.nodeId)
                }
            }
        }
        Item {
            width: Kit.r(14)
            height: parent.height
            ProjectSquare {
                visible: row.color.length > 0
                anchors.centerIn: parent
                projectColor: visible ? row.color : "transparent"
                size: 9
            }
            SymbolIcon {
                objectName: "icon"
                visible: row.color.length === 0
                anchors.centerIn: parent
                name: row.folder ? "folder" : "doc.text"
                size: 12
                color: row.dim
            }
        }
        Item {
            id: titleSlot
            width: content.width - Kit.r(12) - Kit.r(14) - 2 * content.spacing
                   - (row.plusShown ? Kit.r(20) + content.spacing : 0)
            height: parent.height
            Row {
                visible: !row.renaming
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(4)
                VText {
                    id: titleText
                    objectName: "title"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, titleSlot.width - (lock.visible ? lock.width + parent.spacing : 0))
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    weight: row.selected ? Kit.semibold : Kit.regular
                    color: row.selected ? Env.theme.sidebarText : Kit.alpha(Env.theme.sidebarText, 0.86)
                }
                SymbolIcon {
                    id: lock
                    objectName: "lock"
                    visible: row.locked
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    size: 8
                    color: row.dim
                    HoverHandler { id: lockHover }
                    C.ToolTip.text: "Only some people see this page"
                    C.ToolTip.visible: lockHover.hovered
                }
            }
            Loader {
                anchors.fill: parent
                active: row.renaming
                sourceComponent: renameField
            }
        }
        // Made only on the hovered row.
        Loader {
            objectName: "plusSlot"
            active: row.plusShown
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(20)
            height: Kit.r(20)
            sourceComponent: HoverButton {
                objectName: "plus"
                C.ToolTip.text: row.folder ? "New page in this folder" : "New page inside"
                C.ToolTip.visible: hovered
                Accessible.name: (row.folder ? "New page in " : "New page inside ") + row.title
                onClicked: row.docs.newPageIn(row.nodeId)
                contentItem: Item {
                    SymbolIcon { anchors.centerIn: parent; name: "plus"; size: 11; color: row.dim }
                }
            }
        }
    }

    Component {
        id: renameField
        C.TextField {
            objectName: "renameField"
            placeholderText: "Name"
            text: row.sidebar.draft
            font.family: "Inter"
            font.pixelSize: TextSize.fontSize(13, Env.textScale)
            color: Env.theme.sidebarText
            placeholderTextColor: row.dim
            selectionColor: Kit.alpha(Env.theme.accent, 0.35)
            selectedTextColor: Env.theme.sidebarText
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            background: Item {}
            onTextEdited: row.sidebar.draft = text
            Component.onCompleted: { forceActiveFocus(); selectAll() }
            // Return saves, Escape leaves the old name; losing the focus keeps the field.
            Keys.onReturnPressed: row.sidebar.commitRename(row.nodeId)
            Keys.onEnterPressed: row.sidebar.commitRename(row.nodeId)
            Keys.onEscapePressed: row.sidebar.renaming = null
        }
    }

    function openMenu(x, y) { sidebar.openRowMenu(row, nodeId, x, y) }
}
