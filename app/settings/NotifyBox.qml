import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One check box of the notification table: the whole 72 × 30 cell turns it over from what it
// shows.
C.AbstractButton {
    id: box
    property bool on: false
    property string label
    signal turned(bool state)
    width: Kit.r(72)
    height: Kit.r(30)
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.description: on ? "On" : "Off"
    Accessible.checked: on
    background: Item {}
    contentItem: Item {
        Rectangle {
            objectName: "square"
            anchors.centerIn: parent
            width: Kit.r(15)
            height: Kit.r(15)
            radius: Kit.r(3.5)
            color: box.on ? Env.theme.accent : Env.theme.modalSurface
            border.width: box.on ? 0 : 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
            SymbolIcon {
                anchors.centerIn: parent
                visible: box.on
                name: box.on ? "checkmark" : ""
                size: 9
                color: Env.theme.onAccent
            }
        }
    }
    onClicked: turned(!on)
}
