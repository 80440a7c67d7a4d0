import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// Deletes a status and moves its tasks to the chosen one.
SettingsModal {
    id: modal
    objectName: "deleteStatusModal"
    property StatusesPage page
    property string statusId
    signal done(var result)

    title: deletion.title
    action: "Delete status"
    kind: "danger"
    canSubmit: deletion.canSubmit
    onSubmit: {
        if (!deletion.canSubmit) return
        modal.Env.closeModal()
        deletion.remove()
    }

    StatusDeletion { id: deletion; page: modal.page; statusId: modal.statusId }
    Component.onCompleted: deletion.open()

    VText {
        objectName: "noTasks"
        visible: deletion.tasks < 1
        width: parent.width
        text: deletion.noTasksText
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
        wrapMode: Text.Wrap
    }
    ModalField {
        visible: deletion.tasks >= 1
        label: deletion.moveLabel
        C.AbstractButton {
            id: receiver
            objectName: "receiverButton"
            width: parent.width
            height: Kit.r(36)
            Accessible.role: Accessible.ComboBox
            Accessible.name: deletion.moveLabel
            background: Item {}
            contentItem: ModalBox {
                focused: false
                StatusIcon {
                    visible: deletion.hasChosen
                    anchors.verticalCenter: parent.verticalCenter
                    status: deletion.chosen
                    size: 12
                }
                VText {
                    objectName: "receiverName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - Kit.r(12) - Kit.r(10) - 2 * parent.spacing
                    text: deletion.chosenName
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 9
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
            onClicked: menu.popup(receiver, 0, receiver.height)
            PopupMenu {
                id: menu
                objectName: "receiverMenu"
                width: Math.max(implicitWidth, receiver.width)
                Repeater {
                    model: deletion.others
                    delegate: C.MenuItem {
                        required property var modelData
                        text: MenuText.literal(modelData.name)
                        onTriggered: deletion.target = modelData.id
                    }
                }
            }
        }
    }
}
