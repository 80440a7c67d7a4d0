import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// The workspace's name, address and icon; for the owner, the export and the doors to the
// transfer of ownership and the deletion.
Column {
    id: page
    objectName: "generalSettings"
    width: parent ? parent.width : 0
    property bool transferring: false
    property bool deleting: false

    GeneralForm { id: form; app: SessionCore }
    ImagePicking {
        id: picker
        onChosen: file => form.upload(file)
    }
    ModalPresenter {
        objectName: "transferPresenter"
        source: "qrc:/Vusk/Settings/TransferOwnershipModal.qml"
        presented: page.transferring
        onPresentedChanged: if (!presented) page.transferring = false
    }
    ModalPresenter {
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Settings/DeleteWorkspaceModal.qml"
        presented: page.deleting
        onPresentedChanged: if (!presented) page.deleting = false
    }

    SettingsTitle {
        title: "General"
        subtitle: form.subtitle
    }
    SettingsSection {
        title: "Workspace"
        SettingsCard {
            Item {
                width: parent.width
                height: iconRow.height + 2 * Kit.r(14)
                Row {
                    id: iconRow
                    x: Kit.r(16)
                    y: Kit.r(14)
                    spacing: Kit.r(12)
                    WorkspaceTile {
                        objectName: "workspaceTile"
                        anchors.verticalCenter: parent.verticalCenter
                        name: form.storedName
                        iconId: form.iconId
                        color: Env.theme.rail
                        size: 48
                        cornerRadius: 10
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: page.width - 2 * Kit.r(16) - Kit.r(48) - upload.width - remove.width
                               - 3 * iconRow.spacing - Kit.r(8)
                        spacing: Kit.r(2)
                        VText { text: "Workspace icon"; weight: Kit.medium }
                        VText {
                            width: parent.width
                            text: "Shows at the top of the rail and in invites. Square, at least 256 px."
                            size: 12
                            color: Env.theme.muted
                            wrapMode: Text.Wrap
                        }
                    }
                }
                SettingsButton {
                    id: upload
                    objectName: "uploadIcon"
                    anchors.right: remove.left
                    anchors.rightMargin: Kit.r(12)
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.up.to.line"
                    text: "Upload"
                    onClicked: picker.open()
                }
                SettingsButton {
                    id: remove
                    objectName: "removeIcon"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(16)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Remove"
                    enabled: form.canRemove
                    onClicked: form.removeIcon()
                }
            }
        }
        SettingsRow {
            title: "Name"
            detail: "Shown to everyone, in invites and emails."
            SettingsField {
                objectName: "nameField"
                label: "Name"
                fieldWidth: 300
                text: form.name
                onTextEdited: form.name = text
            }
        }
        SettingsRow {
            title: "Workspace URL"
            detail: "Used in links to tasks, docs and the join page."
            URLField {
                objectName: "urlRow"
                slug: form.slug
                onEdited: text => form.slug = text
                onSave: form.saveSlug()
            }
        }
    }
    Loader {
        objectName: "dangerZone"
        width: page.width
        active: form.isOwner
        visible: active
        sourceComponent: SettingsSection {
            title: "Danger zone"
            subtitle: "Only the owner sees these."
            SettingsRow {
                title: "Export workspace data"
                detail: "A .zip of messages, tasks, docs and events, saved to this computer."
                SettingsButton {
                    objectName: "exportButton"
                    symbol: "arrow.down.to.line"
                    text: "Export"
                    onClicked: form.exportWorkspace()
                }
            }
            SettingsRow {
                title: "Transfer ownership"
                detail: "Only the owner can do this. You become an admin."
                SettingsButton {
                    objectName: "transferButton"
                    text: "Transfer\u2026"
                    onClicked: page.transferring = true
                }
            }
            SettingsCard {
                Item {
                    width: parent.width
                    height: Math.max(Kit.r(53), deleteText.height + 2 * Kit.r(10))
                    Column {
                        id: deleteText
                        x: Kit.r(16)
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 2 * Kit.r(16) - deleteButton.width - Kit.r(16)
                        spacing: Kit.r(2)
                        VText { text: "Delete workspace"; weight: Kit.medium; color: Signal.danger }
                        VText {
                            width: parent.width
                            text: "Everyone loses access right away. You can restore it for 30 days."
                            size: 12
                            color: Env.theme.muted
                            wrapMode: Text.Wrap
                        }
                    }
                    DangerOutlineButton {
                        id: deleteButton
                        objectName: "deleteButton"
                        anchors.right: parent.right
                        anchors.rightMargin: Kit.r(16)
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Delete workspace"
                        onClicked: page.deleting = true
                    }
                }
            }
        }
    }
}
