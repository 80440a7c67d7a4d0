import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// One icon button of a comment row's pill; `help` is its tooltip and its accessible name. It
// takes no focus, so a field being typed in keeps it.
HoverButton {
    id: button
    property string symbol
    property string help
    property real symbolSize: 12

    focusPolicy: Qt.NoFocus
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: 600
    contentItem: Item {
        implicitWidth: Kit.r(24)
        implicitHeight: Kit.r(24)
        SymbolIcon {
            anchors.centerIn: parent
            name: button.symbol
            size: button.symbolSize
            color: Env.theme.muted
        }
    }
}
