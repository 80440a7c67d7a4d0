import QtQuick
import Vusk.Kit

// Key names on a light patch ("Ctrl+↵", "esc"); the text colour is the surrounding one.
Rectangle {
    property string text
    implicitWidth: label.implicitWidth + 2 * Kit.r(5)
    implicitHeight: label.implicitHeight + 2 * Kit.r(1)
    radius: Kit.r(4)
    color: Kit.alpha(Env.theme.onAccent, 0.18)
    VText {
        id: label
        anchors.centerIn: parent
        text: parent.text
        size: 11
        weight: Kit.medium
    }
}
