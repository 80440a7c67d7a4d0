import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Docs

// The docs space's sidebar: Favorites, Personal and Workspace with their pages and folders, then
// the trash row; it keeps the row under the pointer, the row in rename and the row a drag
// hovers, and asks before the trash is emptied.
Item {
    id: root
    objectName: "docsSidebar"
    property var hovered: null
    property var renaming: null
    property string draft
    property var dropTarget: null
    readonly property alias docsModel: sidebarLogic

    Env.fontSize: 13
    Env.foreground: Env.theme.sidebarText

    // One menu for every row, made the first time a row asks.
    property EntryMenu rowMenu: null
    property string menuRow
    function openRowMenu(row, id, x, y) {
        if (rowMenu === null) rowMenu = rowMenuComponent.createObject(root)
        menuRow = id
        rowMenu.entries = sidebarLogic.rowMenu(id)
        rowMenu.popup(row, x, y)
    }
    function commitRename(id) {
        renaming = null
        sidebarLogic.commitRename(id, draft)
    }

    DocsSidebarLogic {
        id: sidebarLogic
        objectName: "docsModel"
        app: SessionCore
        onRenameStarted: (id, text) => { root.draft = text; root.renaming = id }
    }
    DocDragPreview {
        id: dragPreview
        objectName: "dragPreview"
        parent: root.Window.contentItem ? root.Window.contentItem : root
    }
    ModalPresenter {
        objectName: "emptyTrashPresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        presented: DocsState.confirmEmptyTrash
        properties: ({ title: "Empty Trash?", message: sidebarLogic.emptyTrashMessage, action: "Empty Trash" })
        onPresentedChanged: if (!presented) sidebarLogic.closeEmptyTrash()
        onDone: sidebarLogic.emptyTrash()
    }

    ListView {
        id: list
        objectName: "docsList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: Kit.r(1)
        // Rows are made as they scroll in: a long tree opens with only the rows on screen.
        cacheBuffer: 0
        model: sidebarLogic.rows
        // A drag held near the top or bottom edge scrolls the list.
        Timer {
            interval: 16
            repeat: true
            running: dragPreview.dragging
            onTriggered: {
                const p = list.mapFromItem(dragPreview, 0, dragPreview.Drag.hotSpot.y)
                const edge = Kit.r(28)
                if (p.y < edge) list.contentY = Math.max(list.originY, list.contentY - Kit.r(8))
                else if (p.y > list.height - edge)
                    list.contentY = Math.min(list.originY + Math.max(0, list.contentHeight - list.height),
                                             list.contentY + Kit.r(8))
            }
        }
        // One delegate per entry, its face chosen by the entry's kind; the faces read the entry
        // through their parent, this slot.
        delegate: Loader {
            required property int index
            required property int kind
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
            required property string addHelp
            required property int count
            width: list.width
            sourceComponent: kind === 0 ? headerItem : kind === 1 ? rowItem
                           : kind === 2 ? emptyPersonalItem : kind === 3 ? noPagesItem : trashItem
        }
    }

    Component {
        id: rowMenuComponent
        EntryMenu {
            objectName: "rowMenu"
            onChosen: (action) => sidebarLogic.rowAction(root.menuRow, action)
        }
    }
    Component {
        id: rowItem
        DocRow {
            readonly property Item entry: parent
            sidebar: root
            docs: sidebarLogic
            preview: dragPreview
            section: (entry?.section ?? 0)
            nodeId: (entry?.nodeId ?? "")
            title: (entry?.title ?? "")
            folder: (entry?.folder ?? false)
            depth: (entry?.depth ?? 0)
            chevron: (entry?.chevron ?? 0)
            selected: (entry?.selected ?? false)
            locked: (entry?.locked ?? false)
            color: (entry?.color ?? "")
            tree: (entry?.tree ?? false)
        }
    }
    Component {
        id: headerItem
        GroupHeading {
            readonly property Item entry: parent
            id: header
            objectName: "header:" + (entry?.section ?? 0)
            gap: (entry?.index ?? 0) > 0 ? Kit.r(16) - list.spacing : 0
            title: (entry?.title ?? "")
            addHelp: (entry?.addHelp ?? "")
            onAdd: sidebarLogic.newPersonalPage()
            property EntryMenu menu: null
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => {
                    const entries = sidebarLogic.headerMenu((entry?.section ?? 0))
                    if (entries.length === 0) return
                    if (header.menu === null) header.menu = headerMenu.createObject(header)
                    header.menu.entries = entries
                    header.menu.popup(header, point.position.x, point.position.y)
                }
            }
            Component {
                id: headerMenu
                EntryMenu {
                    objectName: "headerMenu"
                    onChosen: (action) => sidebarLogic.headerAction((entry?.section ?? 0), action)
                }
            }
            DropArea {
                objectName: "dropArea"
                y: header.gap
                width: header.width
                height: header.height - header.gap
                keys: ["text/plain"]
                onDropped: drop => {
                    drop.accepted = sidebarLogic.dropOnHeader((entry?.section ?? 0),
                        drop.source && drop.source.pageId ? drop.source.pageId : "",
                        drop.hasText ? drop.text : "")
                }
            }
        }
    }
    Component {
        id: emptyPersonalItem
        C.AbstractButton {
            readonly property Item entry: parent
            objectName: "emptyPersonal"
            height: Kit.r(28)
            leftPadding: Kit.r(8)
            rightPadding: Kit.r(8)
            C.ToolTip.text: "New page only you see (Ctrl+Alt+N)"
            C.ToolTip.visible: hovered
            Accessible.name: "Pages only you see"
            onClicked: sidebarLogic.newPersonalPage()
            background: Item {}
            contentItem: Row {
                spacing: Kit.r(6)
                Env.foreground: Kit.alpha(Env.theme.sidebarText, 0.62)
                Item { width: Kit.r(12); height: 1 }
                Item {
                    width: Kit.r(14)
                    height: parent.height
                    SymbolIcon { anchors.centerIn: parent; name: "plus"; size: 11 }
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Pages only you see"
                }
            }
        }
    }
    Component {
        id: noPagesItem
        Item {
            readonly property Item entry: parent
            objectName: "noPages"
            height: Kit.r(28)
            VText {
                x: Kit.r(8)
                anchors.verticalCenter: parent.verticalCenter
                text: "No pages yet"
                color: Kit.alpha(Env.theme.sidebarText, 0.62)
            }
        }
    }
    Component {
        id: trashItem
        C.AbstractButton {
            readonly property Item entry: parent
            id: trashRow
            objectName: "trashRow"
            height: Kit.r(28)
            leftPadding: Kit.r(8)
            rightPadding: Kit.r(8)
            Accessible.name: "Trash"
            Accessible.selected: (entry?.selected ?? false)
            onClicked: sidebarLogic.openTrash()
            background: Rectangle {
                radius: Kit.r(6)
                color: (entry?.selected ?? false) ? Env.theme.sidebarActive : "transparent"
            }
            contentItem: Item {
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(6)
                    Item { width: Kit.r(12); height: 1 }
                    Item {
                        width: Kit.r(14)
                        height: Kit.r(28)
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "trash"
                            size: 12
                            color: Kit.alpha(Env.theme.sidebarText, 0.62)
                        }
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Trash"
                        weight: (entry?.selected ?? false) ? Kit.semibold : Kit.regular
                    }
                }
                VText {
                    objectName: "trashCount"
                    visible: (entry?.count ?? 0) > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: String((entry?.count ?? 0))
                    size: 11
                    color: Kit.alpha(Env.theme.sidebarText, 0.62)
                }
            }
            property EntryMenu menu: null
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => {
                    if (trashRow.menu === null) trashRow.menu = trashMenu.createObject(trashRow)
                    trashRow.menu.entries = sidebarLogic.trashMenu()
                    trashRow.menu.popup(trashRow, point.position.x, point.position.y)
                }
            }
            Component {
                id: trashMenu
                EntryMenu {
                    objectName: "trashMenu"
                    onChosen: (action) => { if (action === "emptyTrash") sidebarLogic.askEmptyTrash() }
                }
            }
        }
    }
}
