import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The settings pages' ordinary button: its label at its full width, 30 points high, on the
// modal surface with a faint border; half opacity while disabled.
C.AbstractButton {
    id: button
    property string symbol
    readonly property bool dark: Env.theme.isDark
    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    implicitWidth: leftPadding + rightPadding + content.implicitWidth
    implicitHeight: Kit.r(30)
    opacity: enabled ? 1 : 0.5
    Accessible.name: text
    contentItem: centred
    Item {
        id: centred
        implicitWidth: content.implicitWidth
        Row {
            id: content
            anchors.centerIn: parent
            spacing: Kit.r(6)
            SymbolIcon {
                visible: button.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: 12
                color: Env.foreground
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                size: 13
                weight: Kit.medium
                maximumLineCount: 1
            }
        }
    }
    background: Rectangle {
        radius: Kit.r(7)
        color: button.down ? Kit.alpha(Env.theme.text, button.dark ? 0.08 : 0.05)
                           : Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, button.dark ? 0.14 : 0.09)
    }
}
