import QtQuick
import Vusk.Kit

// The border of a chip around its content: faint, or an accent line with a soft halo while
// `active`. The halo is laid out in both states; the line is 1 point at every scale.
Item {
    id: ring
    property bool active: false
    default property alias content: holder.data
    readonly property int halo: Kit.r(6) / 2

    Rectangle {
        objectName: "halo"
        anchors.fill: parent
        anchors.margins: -ring.halo
        radius: Kit.r(7) + ring.halo
        color: "transparent"
        border.width: ring.halo * 2
        border.color: Kit.alpha(Env.theme.accent, ring.active ? 0.15 : 0)
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "line"
        anchors.fill: parent
        radius: Kit.r(7)
        color: "transparent"
        border.width: 1
        border.color: ring.active ? Env.theme.accent : Env.theme.hairline
    }
}
