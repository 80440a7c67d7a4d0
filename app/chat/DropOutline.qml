import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// A dashed outline: dashes and gaps of 6 points on a 2-point line.
Shape {
    id: dropShape
    readonly property real k: Kit.r(10)
    ShapePath {
        strokeColor: Env.theme.accent
        strokeWidth: 2
        strokeStyle: ShapePath.DashLine
        dashPattern: [3, 3]
        fillColor: "transparent"
        startX: dropShape.k; startY: 1
        PathLine { x: dropShape.width - dropShape.k; y: 1 }
        PathArc { x: dropShape.width - 1; y: dropShape.k; radiusX: dropShape.k; radiusY: dropShape.k }
        PathLine { x: dropShape.width - 1; y: dropShape.height - dropShape.k }
        PathArc { x: dropShape.width - dropShape.k; y: dropShape.height - 1; radiusX: dropShape.k; radiusY: dropShape.k }
        PathLine { x: dropShape.k; y: dropShape.height - 1 }
        PathArc { x: 1; y: dropShape.height - dropShape.k; radiusX: dropShape.k; radiusY: dropShape.k }
        PathLine { x: 1; y: dropShape.k }
        PathArc { x: dropShape.k; y: 1; radiusX: dropShape.k; radiusY: dropShape.k }
    }
}
