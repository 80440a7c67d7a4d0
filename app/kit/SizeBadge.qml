import QtQuick
import Vusk.Kit

// A task's size as its outlined letter. `sizeCase`: s 1, m 2, l 3.
Item {
    id: badge
    property int sizeCase: 1
    implicitWidth: Math.max(Kit.r(18), letter.implicitWidth)
    implicitHeight: letter.implicitHeight + 2 * Kit.r(1)
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: "Size " + TaskMarks.sizeTitle(sizeCase)

    VText {
        id: letter
        anchors.centerIn: parent
        text: TaskMarks.sizeLetter(badge.sizeCase)
        size: 11
        weight: Kit.semibold
        color: Env.theme.muted
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(4)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
