import QtQuick
import QtQuick.Shapes
import Vusk.Kit


// A milestone's share of finished tasks: the muted diamond outline, with its lower half filled in
// the accent colour once any task is done and the whole diamond from the last one on.
Item {
    id: icon
    property real fraction: 0
    readonly property int fill: ProjectMarks.milestoneIconFill(fraction)
    readonly property int glyph: TextSize.fontSize(12, Env.textScale)

    width: Kit.r(16)
    height: glyph
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        name: "diamond"
        size: 12
        color: Env.theme.muted
    }
    SymbolIcon {
        objectName: "full"
        anchors.centerIn: parent
        visible: icon.fill === 2
        name: visible ? "diamond.fill" : ""
        size: 12
        color: Env.theme.accent
    }
    // The lower half has no symbol: drawn as the outline's lower triangle.
    Shape {
        objectName: "half"
        visible: icon.fill === 1
        anchors.centerIn: parent
        width: icon.glyph
        height: icon.glyph
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: Env.theme.accent
            startX: icon.glyph * 0.06; startY: icon.glyph / 2
            PathLine { x: icon.glyph * 0.94; y: icon.glyph / 2 }
            PathLine { x: icon.glyph / 2; y: icon.glyph * 0.94 }
            PathLine { x: icon.glyph * 0.06; y: icon.glyph / 2 }
        }
    }
}
