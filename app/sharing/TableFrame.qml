import QtQuick
import Vusk.Kit

// The piece of a rounded, bordered table behind one of its rows: the top piece has the upper
// corners, the bottom piece the lower ones, a row between them only the sides.
Item {
    id: piece
    property bool upper: false
    property bool lower: false
    readonly property real radius: Kit.r(10)
    clip: true

    Rectangle {
        y: piece.upper ? 0 : -2 * piece.radius
        width: piece.width
        height: piece.height + (piece.upper ? 0 : 2 * piece.radius) + (piece.lower ? 0 : 2 * piece.radius)
        radius: piece.radius
        color: Env.theme.surface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
