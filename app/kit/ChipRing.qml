import QtQuick
import Vusk.Kit

// The border of a chip around its content: faint, or an accent line with a soft halo while
// `active`. The halo is laid out in both states; the line is 1 point at every scale.
Item {
    id: ring
    property bool active: false
    default property alias content: holder.data

    AccentHalo {
        active: ring.active
        cornerRadius: Kit.r(7)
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
