import QtQuick
import Vusk.Kit

// "Guest", small and outlined, after a guest's name.
Rectangle {
    implicitWidth: label.implicitWidth + 2 * Kit.r(5)
    implicitHeight: label.implicitHeight + 2 * Kit.r(1)
    color: "transparent"
    radius: Kit.r(4)
    border.width: 1
    border.color: Kit.alpha(Env.theme.muted, 0.5)
    Accessible.role: Accessible.StaticText
    Accessible.name: "guest"
    VText {
        id: label
        anchors.centerIn: parent
        text: "Guest"
        size: 10
        weight: Kit.semibold
        color: Env.theme.muted
    }
}
