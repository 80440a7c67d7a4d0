import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One of the page header's 28-point symbol buttons; the whole square answers.
HoverButton {
    id: button
    property string symbol
    property color tint: Env.theme.muted
    property string tip
    width: Kit.r(28)
    height: Kit.r(28)
    Accessible.name: tip
    C.ToolTip.text: tip
    C.ToolTip.visible: hovered && tip.length > 0
    C.ToolTip.delay: 600
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: button.symbol
            size: 13
            color: button.tint
        }
    }
}
