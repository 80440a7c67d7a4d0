import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The button over a member's role field (the row's face draws the field); its menu gives
// another role, which goes to the server.
FaceButton {
    id: field
    property string userId
    property int role: 1
    property string help

    C.ToolTip.text: help
    C.ToolTip.visible: hovered && !(menu.item && menu.item.visible)
    C.ToolTip.delay: 600
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: clicked()
    onClicked: {
        menu.active = true
        menu.item.popup(field, 0, field.height)
    }

    // Made at the first click: a table of 2,000 rows makes none of its menus up front.
    Loader {
        id: menu
        active: false
        sourceComponent: C.Menu {
            objectName: "roleMenu"
            Repeater {
                model: [{ role: 2, title: "Admin" }, { role: 1, title: "Member" }, { role: 3, title: "Guest" }]
                delegate: C.MenuItem {
                    required property var modelData
                    objectName: "role." + modelData.title
                    text: modelData.title
                    checkable: true
                    checked: field.role === modelData.role
                    onTriggered: if (modelData.role !== field.role) AppModel.sharing.changeRole(field.userId, modelData.role)
                }
            }
        }
    }
}
