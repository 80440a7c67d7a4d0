import QtQuick
import Vusk.Kit

// The drag handle of a status row: three rows of two dots.
Item {
    width: Kit.r(10)
    height: grid.height
    Accessible.ignored: true
    Grid {
        id: grid
        anchors.centerIn: parent
        columns: 2
        spacing: Math.round(2.5 * Env.textScale)
        opacity: 0.7
        Repeater {
            model: 6
            delegate: Rectangle {
                width: Math.round(2.5 * Env.textScale)
                height: width
                radius: width / 2
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
    }
}
