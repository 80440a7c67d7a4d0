import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A header button: a symbol and a count, faintly filled under the pointer; its label says what
// it counts.
HoverButton {
    id: button
    property string symbol
    property string count
    property string help
    leftPadding: Kit.r(8)
    rightPadding: Kit.r(8)
    topPadding: Kit.r(4)
    bottomPadding: Kit.r(4)
    ToolTip.visible: hovered
    ToolTip.text: help
    ToolTip.delay: 600
    Accessible.name: help + ", " + count

    contentItem: Row {
        spacing: Kit.r(4)
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 12
            color: Env.theme.muted
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.count
            size: 12
            weight: Kit.medium
            color: Env.theme.muted
        }
    }
}
