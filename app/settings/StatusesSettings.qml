import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// The workspace's statuses in their groups, reordered by dragging within a group, and its labels;
// the editors and the label's confirmation open over the window. The page's title and first
// heading are the settings list's header; its bands, statuses and labels are the list's rows.
Column {
    id: settingsPage
    objectName: "statusesSettings"
    width: parent ? parent.width : 0
    readonly property StatusesPage page: statusesState
    readonly property bool dark: Env.theme.isDark
    // The cards' colours, read once for all their rows.
    readonly property color cardFace: Env.theme.surface
    readonly property color cardEdge: Kit.alpha(Env.theme.text, dark ? 0.14 : 0.09)
    readonly property color bandFill: Kit.alpha(Env.theme.text, (dark ? 0.08 : 0.05) * 0.5)
    // The four editor slots: an id ("" for a new one) while open, else null.
    property var editingStatus: null
    property var deletingStatus: null
    property var editingLabel: null
    property var deletingLabel: null
    // The confirmation answers after it has closed, when its slot is already clear.
    property string confirmedLabel

    StatusesPage { id: statusesState; app: SessionCore }

    StatusDragPreview {
        id: dragPreview
        objectName: "statusDragPreview"
        parent: settingsPage.Window.contentItem ? settingsPage.Window.contentItem : settingsPage
    }

    ModalPresenter {
        objectName: "statusEditorPresenter"
        source: "qrc:/Vusk/Settings/StatusModal.qml"
        properties: ({ page: statusesState, statusId: settingsPage.editingStatus === null ? "" : settingsPage.editingStatus })
        presented: settingsPage.editingStatus !== null
        onPresentedChanged: if (!presented) settingsPage.editingStatus = null
    }
    ModalPresenter {
        objectName: "statusDeletionPresenter"
        source: "qrc:/Vusk/Settings/DeleteStatusModal.qml"
        properties: ({ page: statusesState, statusId: settingsPage.deletingStatus === null ? "" : settingsPage.deletingStatus })
        presented: settingsPage.deletingStatus !== null
        onPresentedChanged: if (!presented) settingsPage.deletingStatus = null
    }
    ModalPresenter {
        objectName: "labelEditorPresenter"
        source: "qrc:/Vusk/Settings/LabelModal.qml"
        properties: ({ page: statusesState, labelId: settingsPage.editingLabel === null ? "" : settingsPage.editingLabel })
        presented: settingsPage.editingLabel !== null
        onPresentedChanged: if (!presented) settingsPage.editingLabel = null
    }
    ModalPresenter {
        id: labelConfirm
        objectName: "labelDeletionPresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: settingsPage.deletingLabel === null ? ({}) : ({
            title: statusesState.labelDeleteTitle(settingsPage.deletingLabel.name),
            message: statusesState.labelDeleteMessage(settingsPage.deletingLabel.tasks),
            action: "Delete label"
        })
        presented: settingsPage.deletingLabel !== null
        onPresentedChanged: if (!presented) settingsPage.deletingLabel = null
        onDone: result => { if (result === true && settingsPage.confirmedLabel.length > 0) statusesState.deleteLabel(settingsPage.confirmedLabel) }
    }

    component NewButton: SettingsButton {
        symbol: "plus"
    }

    // A row's piece of its rounded card: the card's face behind the row, its edge over it (the
    // row's own items go between the two).
    component CardPiece: Item {
        id: piece
        property bool upper: false
        property bool lower: false
        readonly property real radius: Kit.r(10)
        readonly property real faceY: upper ? 0 : -2 * radius
        readonly property real faceHeight: height + (upper ? 0 : 2 * radius) + (lower ? 0 : 2 * radius)
        clip: true
        Rectangle {
            y: piece.faceY
            width: piece.width
            height: piece.faceHeight
            radius: piece.radius
            color: settingsPage.cardFace
        }
        Rectangle {
            z: 1
            y: piece.faceY
            width: piece.width
            height: piece.faceHeight
            radius: piece.radius
            color: "transparent"
            border.width: 1
            border.color: settingsPage.cardEdge
        }
    }

    SettingsTitle {
        title: "Statuses and labels"
        subtitle: "Used by every project. Drag to reorder. Deleting one asks where its tasks should move."
    }
    // The statuses' heading; their card and everything under it are the list's rows.
    SettingsSection {
        objectName: "statusSection"
        title: "Task statuses"
        // The card's room below the heading is its first row's.
        bottomPadding: 0
        accessory: Component {
            NewButton {
                objectName: "newStatus"
                text: "New status"
                onClicked: settingsPage.editingStatus = ""
            }
        }
    }

    // The settings list's lazy rows: the page's long list, made only where it is on screen. A
    // page going takes them back first: the list would otherwise make rows from its dying parts.
    property bool closing: false
    readonly property var lazyRows: closing ? null : statusesState.rows
    readonly property Component lazyRow: closing ? null : pageRow
    readonly property Component lazyFooter: closing ? null : pageEnd
    Component.onDestruction: closing = true
    // A status row is dear to make: the list makes the rows on screen only, each as it comes in.
    readonly property int lazyCacheBuffer: 0

    Component {
        id: pageRow
        Item {
            id: cell
            required property string kind
            required property bool upper
            required property bool lower
            required property string title
            required property string itemId
            required property string name
            required property var icon
            required property string color
            required property string description
            required property string taskCount
            required property var tasks
            required property bool isDefault
            required property bool lastInGroup
            // The page's column, centred in the list as the page is.
            readonly property real column: settingsPage.width
            width: ListView.view ? ListView.view.width : 0
            // A card's first row keeps the room between the card and its heading, so the page's
            // header keeps its height whether or not there are statuses.
            readonly property real above: upper ? Kit.r(10) : 0
            height: above + piece.height
            Loader {
                id: piece
                x: Math.max(Kit.r(24), (cell.width - cell.column) / 2)
                y: cell.above
                width: cell.column
                sourceComponent: cell.kind === "status" ? statusPiece
                               : cell.kind === "label" ? labelPiece
                               : cell.kind === "band" ? bandPiece
                               : cell.kind === "labelsHeading" ? labelsHeading : noLabelsPiece
            }
            Component {
                id: bandPiece
                CardPiece {
                    upper: cell.upper
                    lower: cell.lower
                    height: Math.max(Kit.r(28), bandTitle.implicitHeight)
                    Rectangle {
                        objectName: "groupBand." + cell.title
                        anchors.fill: parent
                        color: settingsPage.bandFill
                        VText {
                            id: bandTitle
                            x: Kit.r(16)
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.title
                            size: 11
                            weight: Kit.semibold
                            color: Env.theme.muted
                        }
                    }
                }
            }
            Component {
                id: statusPiece
                CardPiece {
                    upper: cell.upper
                    lower: cell.lower
                    height: Kit.r(38)
                    StatusRow {
                        width: parent.width
                        page: statusesState
                        preview: dragPreview
                        statusId: cell.itemId
                        name: cell.name
                        icon: cell.icon
                        description: cell.description
                        taskCount: cell.taskCount
                        isDefault: cell.isDefault
                        lastInGroup: cell.lastInGroup
                        onEdit: settingsPage.editingStatus = cell.itemId
                        onRemove: settingsPage.deletingStatus = cell.itemId
                    }
                }
            }
            Component {
                id: labelsHeading
                Item {
                    height: Kit.r(26) + labelSection.height
                    SettingsSection {
                        id: labelSection
                        objectName: "labelSection"
                        y: Kit.r(26)
                        width: parent.width
                        bottomPadding: 0
                        title: "Labels"
                        subtitle: "Members can also make labels while tagging a task."
                        accessory: Component {
                            NewButton {
                                objectName: "newLabel"
                                text: "New label"
                                onClicked: settingsPage.editingLabel = ""
                            }
                        }
                    }
                }
            }
            Component {
                id: noLabelsPiece
                CardPiece {
                    upper: true
                    lower: true
                    height: noLabels.implicitHeight
                    VText {
                        id: noLabels
                        objectName: "noLabels"
                        width: parent.width
                        padding: Kit.r(16)
                        text: "No labels yet."
                        color: Env.theme.muted
                    }
                }
            }
            Component {
                id: labelPiece
                CardPiece {
                    upper: cell.upper
                    lower: cell.lower
                    height: Kit.r(40)
                    LabelRow {
                        width: parent.width
                        name: cell.name
                        color: cell.color
                        description: cell.description
                        taskCount: cell.taskCount
                        onEdit: settingsPage.editingLabel = cell.itemId
                        onRemove: {
                            settingsPage.confirmedLabel = cell.itemId
                            settingsPage.deletingLabel = { id: cell.itemId, name: cell.name, tasks: cell.tasks }
                        }
                    }
                }
            }
        }
    }

    // The labels' card ends the list with the section's room below it.
    Component {
        id: pageEnd
        Item {
            width: parent ? parent.width : 0
            height: Kit.r(26)
        }
    }
}
