import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One committed address: the address and its remove button, in the slipping colours when it
// does not look like an address.
Rectangle {
    id: chip
    required property string address
    required property bool valid
    signal removed()
    readonly property color ink: valid ? Env.theme.accent : Pace.slippingText
    implicitWidth: row.implicitWidth + Kit.r(9) + Kit.r(4)
    implicitHeight: Kit.r(26)
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(6)
    color: valid ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.2 : 0.1) : Pace.slippingFill

    Row {
        id: row
        x: Kit.r(9)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(4)
        VText {
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.address
            size: 12.5
            weight: Kit.medium
            color: chip.ink
        }
        C.AbstractButton {
            objectName: "remove"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(18)
            height: Kit.r(18)
            focusPolicy: Qt.NoFocus
            Accessible.name: "Remove " + chip.address
            onClicked: chip.removed()
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 9
                    color: chip.ink
                }
            }
        }
    }
}
