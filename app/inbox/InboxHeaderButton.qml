import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A framed button of the detail's header: its symbol and title in a thin rounded frame, tinted
// while the pointer is over it.
HoverButton {
    id: button
    property string symbol
    property string help

    C.ToolTip.text: help
    C.ToolTip.visible: hovered && help.length > 0
    Accessible.name: text
    // The row carries no id: an id under a deferred property would make the item at once.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth + 2 * Kit.r(10)
        implicitHeight: Kit.r(28)
        Row {
            anchors.centerIn: parent
            spacing: Kit.r(6)
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: 12
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                size: 13
                weight: Kit.medium
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: Kit.r(7)
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        }
    }
}
