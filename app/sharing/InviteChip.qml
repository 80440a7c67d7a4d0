import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A chip of the invite sheet: its icon, the label and a remove button.
Rectangle {
    id: chip
    property string label
    property string symbol
    property real symbolSize: 11
    signal remove()

    implicitWidth: row.implicitWidth + 2 * Kit.r(8)
    height: Kit.r(26)
    radius: Kit.r(7)
    color: Env.theme.modalSurface
    border.width: 1
    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    Row {
        id: row
        x: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            size: chip.symbolSize
            color: Env.theme.muted
        }
        VText {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textFormat: Text.PlainText
            size: 12.5
            color: Env.theme.text
        }
        // A light remove control: hundreds of chips can be on show after a paste.
        Rectangle {
            objectName: "remove"
            anchors.verticalCenter: parent.verticalCenter
            width: cross.width
            height: cross.height
            radius: Kit.r(6)
            color: area.pressed || area.containsMouse ? Env.theme.faint : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: "Remove"
            Accessible.onPressAction: chip.remove()
            ToolTip.text: "Remove"
            ToolTip.visible: area.containsMouse
            ToolTip.delay: 600
            SymbolIcon {
                id: cross
                name: "xmark"
                size: 8.5
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: chip.remove()
            }
        }
    }
}
