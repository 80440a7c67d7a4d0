import QtQuick
import Vusk.Kit

// A labelled line at the start of each calendar day.
Item {
    id: divider
    property string label
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    implicitHeight: Kit.r(14) + text.implicitHeight + Kit.r(4)

    Rectangle {
        x: Kit.r(20)
        width: text.x - Kit.r(10) - x
        height: Kit.r(1)
        y: text.y + text.height / 2
        color: divider.line
    }
    VText {
        id: text
        objectName: "dayLabel"
        x: (divider.width - width) / 2
        y: Kit.r(14)
        text: divider.label
        size: 11
        weight: Kit.semibold
        color: Env.theme.muted
    }
    Rectangle {
        x: text.x + text.width + Kit.r(10)
        width: divider.width - Kit.r(20) - x
        height: Kit.r(1)
        y: text.y + text.height / 2
        color: divider.line
    }
}
