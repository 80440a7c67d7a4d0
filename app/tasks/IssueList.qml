import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The list layout: one foldable section per status that has tasks, headers pinned while their
// rows scroll under them, rows dragged by their id and dropped before another row or onto a
// header (first in that status). `compose(stateId)` asks for a new task in a status.
Item {
    id: list
    signal compose(string stateId)
    readonly property alias rows: rows
    readonly property alias view: view
    readonly property var sizes: IssueKit.listSizes(LayoutScale.value)

    IssueListModel {
        id: rows
        app: SessionCore
    }
    IssueMenu { id: taskMenu }
    DragPreview {
        id: dragCard
        objectName: "dragPreview"
        parent: list.Window.contentItem ? list.Window.contentItem : list
    }

    // A drop target's enter and leave, by the key it entered with: a reused delegate may
    // change task under the pointer without either.
    component Target: DropArea {
        property string key
        property string stateId
        property var beforeId
        property string entered
        keys: ["text/plain"]
        onEntered: { entered = key; rows.enter(key) }
        onExited: { rows.leave(entered); entered = "" }
        onDropped: drop => {
            const items = IssueKit.dropItems(drop.source ? drop.source.taskId : undefined, drop.text)
            entered = ""
            drop.accepted = rows.drop(items, stateId, beforeId)
        }
    }

    ListView {
        id: view
        objectName: "rows"
        anchors.fill: parent
        model: rows
        reuseItems: true
        clip: true
        bottomMargin: list.sizes.bottom
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Headers and rows share the one reused delegate; the entry's kind picks its face.
        delegate: Item {
            id: entry
            required property bool header
            required property var status
            required property string stateId
            required property var count
            required property bool folded
            required property string firstId
            required property string speech
            required property var issue
            required property string issueId
            readonly property Item face: face.item as Item
            objectName: header ? "header." + stateId : "row." + issueId
            width: view.width
            height: face.item ? (face.item as Item).implicitHeight : 0
            Loader {
                id: face
                width: parent.width
                sourceComponent: entry.header ? headerItem : rowItem
            }
            Component {
                id: headerItem
                SectionHeader {
                    status: entry.status
                    stateId: entry.stateId
                    count: entry.count
                    folded: entry.folded
                    speech: entry.speech
                    marked: rows.target === entry.stateId
                    onToggle: rows.toggle(entry.stateId)
                    onCompose: list.compose(entry.stateId)
                    Target {
                        anchors.fill: parent
                        key: entry.stateId
                        stateId: entry.stateId
                        beforeId: entry.firstId
                    }
                }
            }
            Component {
                id: rowItem
                IssueRow {
                    issue: entry.issue
                    speech: entry.speech
                    preview: dragCard
                    menu: taskMenu
                    Target {
                        anchors.fill: parent
                        key: entry.issueId
                        stateId: entry.stateId
                        beforeId: entry.issueId
                    }
                    DropLine {
                        on: rows.target === entry.issueId
                    }
                }
            }
        }
    }

    // The top section's header, copied over the rows scrolling under it.
    Loader {
        id: pinned
        objectName: "pinnedHeader"
        readonly property int topRow: view.contentY > view.originY
                                      ? rows.headerRow(view.indexAt(0, view.contentY + 1)) : -1
        readonly property var entry: topRow >= 0 ? rows.get(topRow) : undefined
        active: topRow >= 0 && rows.count > 0
        width: view.width
        sourceComponent: SectionHeader {
            readonly property var headerRow: pinned.topRow >= 0 ? rows.index(pinned.topRow, 0) : null
            readonly property string sid: headerRow ? rows.data(headerRow, IssueListModel.StateIdRole) : ""
            status: headerRow ? rows.data(headerRow, IssueListModel.StatusRole) : undefined
            stateId: sid
            count: headerRow ? rows.data(headerRow, IssueListModel.CountRole) : 0
            folded: headerRow ? rows.data(headerRow, IssueListModel.FoldedRole) : false
            speech: headerRow ? rows.data(headerRow, IssueListModel.SpeechRole) : ""
            marked: rows.target === sid
            onToggle: rows.toggle(sid)
            onCompose: list.compose(sid)
            Target {
                anchors.fill: parent
                key: parent.sid
                stateId: parent.sid
                beforeId: headerRow ? rows.data(headerRow, IssueListModel.FirstIdRole) : undefined
            }
        }
    }

    // A drag held near the top or bottom edge scrolls the list.
    Timer {
        interval: 16
        repeat: true
        running: dragCard.dragging
        onTriggered: {
            const p = list.mapFromItem(dragCard, 0, dragCard.height / 2)
            const edge = Kit.r(40)
            if (p.y < edge && view.contentY > view.originY)
                view.contentY = Math.max(view.originY, view.contentY - Kit.r(12))
            else if (p.y > list.height - edge && view.contentY < view.contentHeight - view.height + view.originY)
                view.contentY += Kit.r(12)
        }
    }
}
