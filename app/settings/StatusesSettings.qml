import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// The workspace's statuses in their groups, reordered by dragging within a group, and its labels;
// the editors and the label's confirmation open over the window.
Column {
    id: settingsPage
    objectName: "statusesSettings"
    width: parent ? parent.width : 0
    readonly property StatusesPage page: statusesState
    readonly property bool dark: Env.theme.isDark
    // The four editor slots: an id ("" for a new one) while open, else null.
    property var editingStatus: null
    property var deletingStatus: null
    property var editingLabel: null
    property var deletingLabel: null
    // The confirmation answers after it has closed, when its slot is already clear.
    property string confirmedLabel

    StatusesPage { id: statusesState; app: AppModel }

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

    SettingsTitle {
        title: "Statuses and labels"
        subtitle: "Used by every project. Drag to reorder. Deleting one asks where its tasks should move."
    }
    SettingsSection {
        objectName: "statusSection"
        title: "Task statuses"
        accessory: Component {
            NewButton {
                objectName: "newStatus"
                text: "New status"
                onClicked: settingsPage.editingStatus = ""
            }
        }
        Repeater {
            model: statusesState.statusLines
            delegate: Loader {
                id: line
                required property bool band
                required property string title
                required property string statusId
                required property string name
                required property var icon
                required property string description
                required property string taskCount
                required property bool isDefault
                required property bool lastInGroup
                width: parent ? parent.width : 0
                sourceComponent: band ? bandLine : statusLine
                Component {
                    id: bandLine
                    Rectangle {
                        objectName: "groupBand." + line.title
                        width: line.width
                        height: Math.max(Kit.r(28), bandTitle.implicitHeight)
                        color: Kit.alpha(Env.theme.text, (settingsPage.dark ? 0.08 : 0.05) * 0.5)
                        VText {
                            id: bandTitle
                            x: Kit.r(16)
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.title
                            size: 11
                            weight: Kit.semibold
                            color: Env.theme.muted
                        }
                    }
                }
                Component {
                    id: statusLine
                    StatusRow {
                        width: line.width
                        page: statusesState
                        preview: dragPreview
                        statusId: line.statusId
                        name: line.name
                        icon: line.icon
                        description: line.description
                        taskCount: line.taskCount
                        isDefault: line.isDefault
                        lastInGroup: line.lastInGroup
                        onEdit: settingsPage.editingStatus = line.statusId
                        onRemove: settingsPage.deletingStatus = line.statusId
                    }
                }
            }
        }
    }
    SettingsSection {
        objectName: "labelSection"
        title: "Labels"
        subtitle: "Members can also make labels while tagging a task."
        accessory: Component {
            NewButton {
                objectName: "newLabel"
                text: "New label"
                onClicked: settingsPage.editingLabel = ""
            }
        }
        VText {
            objectName: "noLabels"
            visible: statusesState.labels.count === 0
            width: parent.width
            padding: Kit.r(16)
            text: "No labels yet."
            color: Env.theme.muted
        }
        Repeater {
            model: statusesState.labels
            delegate: LabelRow {
                id: labelLine
                required property string labelId
                required property var tasks
                required name
                required color
                required description
                required taskCount
                onEdit: settingsPage.editingLabel = labelId
                onRemove: {
                    settingsPage.confirmedLabel = labelId
                    settingsPage.deletingLabel = { id: labelId, name: labelLine.name, tasks: labelLine.tasks }
                }
            }
        }
    }
}
