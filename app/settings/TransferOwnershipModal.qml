import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// Makes another admin the owner; the person stays an admin.
SettingsModal {
    id: modal
    objectName: "transferOwnershipModal"
    signal done(var result)
    readonly property bool dark: Env.theme.isDark

    title: "Transfer ownership"
    action: "Transfer ownership"
    canSubmit: pick.canSubmit
    onSubmit: {
        if (!pick.canSubmit) return
        modal.Env.closeModal()
        pick.transfer()
    }

    TransferPick { id: pick; app: SessionCore }
    Component.onCompleted: pick.load()

    ModalField {
        label: "New owner"
        C.AbstractButton {
            id: picker
            objectName: "ownerPicker"
            width: parent.width
            height: Kit.r(36)
            enabled: pick.admins.length > 0
            Accessible.role: Accessible.ComboBox
            Accessible.name: "New owner"
            background: Item {}
            contentItem: ModalBox {
                padding: Kit.r(10)
                focused: true
                Avatar {
                    visible: pick.canSubmit
                    anchors.verticalCenter: parent.verticalCenter
                    name: pick.pickedName
                    photo: pick.pickedAvatar
                    size: 22
                }
                VText {
                    objectName: "ownerFace"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pick.canSubmit ? pick.pickedName : pick.face
                    color: pick.canSubmit ? Env.theme.text : Kit.alpha(Env.theme.muted, 0.68)
                }
                VText {
                    visible: pick.canSubmit
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u00B7 Admin"
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
            SymbolIcon {
                z: 1
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 9
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            onClicked: menu.popup(picker, 0, picker.height)
            PopupMenu {
                id: menu
                objectName: "ownerMenu"
                width: Math.max(implicitWidth, picker.width)
                Repeater {
                    model: pick.admins
                    delegate: C.MenuItem {
                        required property var modelData
                        text: MenuText.literal(modelData.name)
                        onTriggered: pick.picked = modelData.userId
                    }
                }
            }
        }
    }
    VText {
        objectName: "explanation"
        visible: pick.canSubmit
        width: parent.width
        text: pick.explanation
        color: Kit.alpha(Env.theme.text, modal.dark ? 0.82 : 0.8)
        lineHeightMode: Text.FixedHeight
        lineHeight: fontInfo.pixelSize * 1.2 + 4
        wrapMode: Text.Wrap
    }
    VText {
        width: parent.width
        text: "Only admins can become the owner. Make someone an admin in Members first."
        size: 12
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
}
