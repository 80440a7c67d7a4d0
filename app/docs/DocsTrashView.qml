import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Docs

// The trash screen: what was moved to the trash, each to put back or delete for good, and the
// header's button that asks to empty it all (the docs sidebar asks and empties).
Rectangle {
    id: view
    objectName: "docsTrash"
    property var deleting: null  // {id, title} of the row whose deletion is asked
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    color: Env.theme.window
    Env.fontSize: 13

    DocsTrashLogic {
        id: trash
        app: SessionCore
    }
    onDeletingChanged: if (deleting !== null) deletePresenter.pageId = deleting.id
    ModalPresenter {
        id: deletePresenter
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        // The modal takes its properties when it is presented: it waits for this row's texts,
        // whichever of the two bindings runs first.
        presented: view.deleting !== null && "title" in properties
        properties: view.deleting === null ? ({}) : ({
            title: trash.deleteTitle(view.deleting.title),
            message: "It and every page under it are deleted for everyone. This can't be undone.",
            action: "Delete for good" })
        // Kept past the close, which comes before the confirmation's answer.
        property string pageId
        onPresentedChanged: if (!presented) view.deleting = null
        onDone: trash.deleteForGood(pageId)
    }

    PageHeader {
        id: header
        objectName: "header"
        width: parent.width
        crumbs: [{ title: "Docs" }, { title: "Trash" }]
        QuietButton {
            objectName: "emptyTrash"
            visible: !trash.empty
            text: "Empty Trash"
            C.ToolTip.text: "Delete everything in Trash for good"
            C.ToolTip.visible: hovered
            onClicked: trash.askEmptyTrash()
        }
    }

    EmptyNotice {
        objectName: "emptyState"
        visible: trash.empty
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        symbol: "trash"
        title: "Trash is empty"
        message: "Pages you move to Trash wait here until you put them back."
    }

    ListView {
        id: list
        objectName: "trashList"
        visible: !trash.empty
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: trash.rows
        reuseItems: true
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AlwaysOn; visible: list.contentHeight > list.height }
        delegate: Item {
            id: row
            required property string nodeId
            required property string title
            required property bool folder
            objectName: "trashRow:" + nodeId
            width: list.width
            height: content.height + divider.height

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => {
                    rowMenu.nodeId = row.nodeId
                    rowMenu.nodeTitle = row.title
                    rowMenu.popup(row, point.position.x, point.position.y)
                }
            }
            Row {
                id: content
                x: Kit.r(24)
                width: parent.width - 2 * Kit.r(24)
                topPadding: Kit.r(10)
                bottomPadding: Kit.r(10)
                spacing: Kit.r(10)
                SymbolIcon {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.folder ? "folder" : "doc.text"
                    color: Env.theme.muted
                }
                VText {
                    objectName: "title"
                    anchors.verticalCenter: parent.verticalCenter
                    width: content.width - putBack.width - icon.width - 2 * content.spacing
                    text: row.title
                    textFormat: Text.PlainText
                    color: Env.theme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                C.AbstractButton {
                    id: putBack
                    objectName: "putBack"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    Accessible.name: "Put back"
                    onClicked: trash.putBack(row.nodeId)
                    background: Item {}
                    contentItem: VText { text: "Put back"; color: Env.theme.accent }
                }
            }
            Rectangle {
                id: divider
                objectName: "divider"
                x: Kit.r(24)
                y: content.height
                width: parent.width - x
                height: Kit.r(1)
                color: view.line
            }
        }
    }

    PopupMenu {
        id: rowMenu
        objectName: "trashRowMenu"
        property string nodeId
        property string nodeTitle
        C.MenuItem {
            objectName: "putBackItem"
            text: "Put back"
            onTriggered: trash.putBack(rowMenu.nodeId)
        }
        C.MenuItem {
            id: deleteItem
            objectName: "deleteItem"
            text: "Delete for good\u2026"
            readonly property bool ownInk: true
            palette.windowText: Signal.danger
            onTriggered: view.deleting = { id: rowMenu.nodeId, title: rowMenu.nodeTitle }
        }
    }
}
