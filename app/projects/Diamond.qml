import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// A milestone's mark in the rail: a square with rounded corners stood on its point; full for a
// done milestone, its upper half filled for the current one, empty for those after it.
Item {
    id: mark
    property int fill: 0  // 0 none, 1 half, 2 full
    property color color: Env.theme.accent
    readonly property int side: Kit.r(10)

    width: Kit.r(14)
    height: Kit.r(14)
    Accessible.ignored: true

    Rectangle {
        id: square
        anchors.centerIn: parent
        width: mark.side
        height: mark.side
        radius: Kit.r(2)
        rotation: 45
        color: mark.fill === 2 ? mark.color : Env.theme.window
        // The upper half once stood on the point: the square's top-left triangle, its corner
        // rounded like the square's, so that it needs no clip.
        Shape {
            visible: mark.fill === 1
            anchors.fill: parent
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: mark.color
                startX: 0; startY: square.radius
                PathArc {
                    x: square.radius; y: 0
                    radiusX: square.radius; radiusY: square.radius
                }
                PathLine { x: mark.side; y: 0 }
                PathLine { x: 0; y: mark.side }
                PathLine { x: 0; y: square.radius }
            }
        }
        Rectangle {
            visible: mark.fill !== 2
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: Kit.r(2)
            border.color: mark.fill === 1 ? mark.color : Kit.alpha(Env.theme.muted, 0.5)
        }
    }
}
