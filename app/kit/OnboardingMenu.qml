import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A pop-up menu drawn like a text field: the value, a chevron at the trailing edge, and the
// caller's items in `menu` opening from a click anywhere on it.
C.AbstractButton {
    id: field
    property string value
    default property alias items: popup.contentData
    readonly property alias menu: popup
    width: parent ? parent.width : implicitWidth
    implicitWidth: Kit.r(200)
    implicitHeight: Kit.r(36)
    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.ComboBox
    Accessible.name: value
    onClicked: popup.open()

    contentItem: valueBox
    Item {
        id: valueBox
        VText {
            objectName: "value"
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.rightMargin: Kit.r(8)
            anchors.verticalCenter: parent.verticalCenter
            text: field.value
            size: 14
            color: Env.theme.text
            elide: Text.ElideRight
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 10
            color: Env.theme.muted
        }
    }
    background: Rectangle {
        radius: Kit.r(8)
        color: Env.theme.surface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
    }
    C.Menu {
        id: popup
        objectName: "menu"
        y: field.height
    }
}
