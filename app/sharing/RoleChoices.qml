import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The role field's menu: another role goes to the server.
PopupMenu {
    id: choices
    required property var field
    objectName: "roleMenu"

    Repeater {
        model: [{ role: 2, title: "Admin" }, { role: 1, title: "Member" }, { role: 3, title: "Guest" }]
        delegate: C.MenuItem {
            required property var modelData
            objectName: "role." + modelData.title
            text: modelData.title
            checkable: true
            checked: choices.field.role === modelData.role
            onTriggered: if (modelData.role !== choices.field.role) SharingState.changeRole(choices.field.userId, modelData.role)
        }
    }
}
