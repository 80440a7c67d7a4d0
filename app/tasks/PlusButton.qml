import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A header's accent button that adds something: the plus and the title. A screen reader is
// told the title alone; the plus is only drawn.
PrimaryButton {
    id: button
    property string help

    Accessible.name: text
    C.ToolTip.visible: hovered && help.length > 0
    C.ToolTip.text: help
    C.ToolTip.delay: 600
    contentItem: Row {
        spacing: Kit.r(6)
        SymbolIcon {
            objectName: "plus"
            anchors.verticalCenter: parent.verticalCenter
            name: "plus"
            size: 12
            color: Env.theme.onAccent
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            size: 13
            weight: Kit.medium
            color: Env.theme.onAccent
        }
    }
}
