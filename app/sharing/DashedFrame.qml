import QtQuick
import QtQuick.Shapes

// A rounded rectangle's outline in 1-point dashes, 3 on and 2 off.
Shape {
    id: frame
    property real radius: 7
    property color color
    readonly property real r: Math.min(radius, width / 2, height / 2)

    ShapePath {
        strokeWidth: 1
        strokeColor: frame.color
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [3, 2]
        startX: frame.r + 0.5
        startY: 0.5
        PathLine { x: frame.width - frame.r - 0.5; y: 0.5 }
        PathArc { x: frame.width - 0.5; y: frame.r + 0.5; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.width - 0.5; y: frame.height - frame.r - 0.5 }
        PathArc { x: frame.width - frame.r - 0.5; y: frame.height - 0.5; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.r + 0.5; y: frame.height - 0.5 }
        PathArc { x: 0.5; y: frame.height - frame.r - 0.5; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: 0.5; y: frame.r + 0.5 }
        PathArc { x: frame.r + 0.5; y: 0.5; radiusX: frame.r; radiusY: frame.r }
    }
}
