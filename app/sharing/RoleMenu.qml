import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// A member's role as a small field; its menu gives another role, which goes to the server.
HoverButton {
    id: field
    property string userId
    property string name
    property int role: 1
    property string roleTitle
    property string help

    background: null
    C.ToolTip.text: help
    C.ToolTip.visible: hovered && !(menu.item && menu.item.visible)
    C.ToolTip.delay: 600
    Accessible.name: help
    onClicked: {
        menu.active = true
        menu.item.popup(field, 0, field.height)
    }

    contentItem: Rectangle {
        implicitWidth: Kit.r(110)
        implicitHeight: Kit.r(28)
        radius: Kit.r(7)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        VText {
            objectName: "roleTitle"
            x: Kit.r(10)
            anchors.verticalCenter: parent.verticalCenter
            text: field.roleTitle
            textFormat: Text.PlainText
            size: 12.5
            color: Env.theme.text
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(8)
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 9
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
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
