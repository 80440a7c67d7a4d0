import QtQuick
import Vusk.Kit

// The reply count between a thread's root and its first reply.
Item {
    id: divider
    property string label
    implicitHeight: Kit.r(8) + text.implicitHeight + Kit.r(8)

    VText {
        id: text
        objectName: "repliesLabel"
        x: Kit.r(16)
        y: Kit.r(8)
        text: divider.label
        size: 11
        weight: Kit.semibold
        color: Env.theme.muted
    }
    Rectangle {
        x: text.x + text.width + Kit.r(10)
        width: divider.width - Kit.r(16) - x
        height: Kit.r(1)
        y: text.y + text.height / 2
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
