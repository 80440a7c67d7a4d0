import QtQuick
import Vusk.Kit

// The drag handle of a status row: three rows of two dots. The dots are placed by hand rather
// than by a grid of a repeater: every status row on screen makes one.
Item {
    id: dots
    readonly property int dot: Math.round(2.5 * Env.textScale)
    readonly property int step: 2 * dot
    // Read once here for the six dots.
    readonly property color ink: Kit.alpha(Env.theme.muted, 0.68)
    width: Kit.r(10)
    height: grid.height
    Accessible.ignored: true

    component Dot: Rectangle {
        required property int cell
        x: (cell % 2) * dots.step
        y: Math.floor(cell / 2) * dots.step
        width: dots.dot
        height: dots.dot
        radius: dots.dot / 2
        color: dots.ink
    }
    Item {
        id: grid
        anchors.centerIn: parent
        width: 2 * dots.dot + dots.dot
        height: 3 * dots.dot + 2 * dots.dot
        opacity: 0.7
        Dot { cell: 0 }
        Dot { cell: 1 }
        Dot { cell: 2 }
        Dot { cell: 3 }
        Dot { cell: 4 }
        Dot { cell: 5 }
    }
}
