import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The button over a member's role field (the row's face draws the field); its menu gives
// another role, which goes to the server.
BareButton {
    id: field
    property string userId
    property int role: 1
    property string help
    // Made at the first click: a table of 2,000 rows makes none of its menus up front.
    property var menu: null

    C.ToolTip.text: help
    C.ToolTip.visible: hovered && !(menu && menu.visible)
    C.ToolTip.delay: 600
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: clicked()
    onClicked: {
        if (!menu) menu = Qt.createComponent("RoleChoices.qml").createObject(field, { field: field })
        menu.popup(field, 0, field.height)
    }
}
