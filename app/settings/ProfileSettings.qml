import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Dialogs
import Vusk
import Vusk.Kit
import Vusk.Settings

// How the person appears in the workspace: photo, names and phone (saved as they type), status
// and out of office, e-mail and the zone of this computer.
Column {
    id: page
    objectName: "profileSettings"
    width: parent ? parent.width : 0
    readonly property bool dark: Env.theme.isDark

    ProfileForm { id: form; app: SessionCore }

    OpenPanel {
        id: photoDialog
        title: "Choose a profile photo"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.tif *.tiff)"]
        fileMode: FileDialog.OpenFile
        onAccepted: Shared.uploadPhoto(selectedFile)
    }

    SettingsTitle {
        title: "Profile"
        subtitle: form.subtitle
    }
    SettingsSection {
        title: "You"
        SettingsCard {
            Item {
                objectName: "photoRow"
                width: page.width
                height: Math.max(avatarButton.height, photoTexts.height) + 2 * Kit.r(16)
                C.AbstractButton {
                    id: avatarButton
                    objectName: "avatarButton"
                    x: Kit.r(16)
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(72)
                    height: Kit.r(72)
                    background: Item {}
                    Accessible.name: "Upload photo"
                    C.ToolTip.visible: hovered
                    C.ToolTip.text: "Upload photo"
                    C.ToolTip.delay: 600
                    contentItem: Item {
                        Avatar {
                            anchors.fill: parent
                            size: 72
                            name: form.avatarName
                            photo: form.avatarId
                        }
                        Rectangle {
                            objectName: "cameraBadge"
                            width: Kit.r(24)
                            height: Kit.r(24)
                            radius: width / 2
                            x: parent.width - width / 2 - Kit.r(4) + Kit.r(4)
                            y: parent.height - height / 2 - Kit.r(4) + Kit.r(4)
                            color: Env.theme.modalSurface
                            border.width: 1
                            border.color: Kit.alpha(Env.theme.text, page.dark ? 0.14 : 0.09)
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: "camera"
                                size: 10
                                color: Kit.alpha(Env.theme.text, page.dark ? 0.82 : 0.8)
                            }
                        }
                    }
                    onClicked: photoDialog.open()
                }
                Column {
                    id: photoTexts
                    x: avatarButton.x + avatarButton.width + Kit.r(16)
                    anchors.verticalCenter: parent.verticalCenter
                    width: photoButtons.x - x - Kit.r(16)
                    spacing: Kit.r(3)
                    VText {
                        width: photoTexts.width
                        text: "Profile photo"
                        weight: Kit.medium
                    }
                    VText {
                        width: photoTexts.width
                        text: "Shown on messages, tasks, comments and calls. Without one, your initials show on your color."
                        size: 12
                        color: Env.theme.muted
                        wrapMode: Text.Wrap
                    }
                }
                Row {
                    id: photoButtons
                    x: parent.width - width - Kit.r(16)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(16)
                    SettingsButton {
                        objectName: "uploadPhoto"
                        symbol: "camera"
                        text: "Upload photo"
                        onClicked: photoDialog.open()
                    }
                    SettingsButton {
                        objectName: "removePhoto"
                        text: "Remove"
                        enabled: form.canRemove
                        onClicked: form.removePhoto()
                    }
                }
            }
        }
        SettingsRow {
            title: "Full name"
            SettingsField {
                objectName: "fullNameField"
                label: "Full name"
                text: form.fullName
                onTextEdited: form.fullName = text
            }
        }
        SettingsRow {
            title: "Display name"
            detail: "What people see in Chat and @mentions."
            SettingsField {
                objectName: "nameField"
                label: "Display name"
                text: form.name
                onTextEdited: form.name = text
            }
        }
        SettingsRow {
            title: "Phone"
            detail: "Shown on your profile to workspace members, not guests."
            SettingsField {
                objectName: "phoneField"
                label: "Phone"
                prompt: "Add a phone number"
                text: form.phone
                onTextEdited: form.phone = text
            }
        }
    }
    SettingsSection {
        title: "Presence"
        SettingsRow {
            objectName: "statusRow"
            title: "Status"
            detail: form.statusDetail
            Row {
                spacing: Kit.r(8)
                SettingsButton {
                    objectName: "setStatus"
                    text: "Set status"
                    onClicked: form.setStatus()
                }
                SettingsButton {
                    objectName: "outOfOffice"
                    symbol: "airplane"
                    text: form.awayTitle
                    onClicked: form.outOfOffice()
                }
            }
        }
        SettingsRow {
            title: "Email"
            detail: "From your sign-in. Change it in Account and devices."
            TextEdit {
                objectName: "profileEmail"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: form.email
                color: Env.theme.muted
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
            }
        }
        SettingsRow {
            title: "Time zone"
            detail: "Others see your local time next to your name."
            VText {
                objectName: "zoneLine"
                text: form.zoneLine
                color: Env.theme.muted
            }
        }
    }
}
