import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// The product's mark: a dark rounded square with a teal wave, the same in every theme.
Rectangle {
    id: mark
    property real size: 40
    readonly property int side: Kit.r(size)
    width: side
    height: side
    radius: Kit.r(size * 0.25)
    color: "#0B1222"
    Accessible.ignored: true

    Shape {
        id: wave
        readonly property int box: Kit.r(mark.size * 0.5)
        readonly property real u: box / 24
        width: box
        height: box
        anchors.centerIn: parent
        ShapePath {
            strokeColor: "#5EEAD4"
            strokeWidth: mark.side / 20
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 3 * wave.u; startY: 15 * wave.u
            PathCubic { x: 9 * wave.u; y: 9 * wave.u; control1X: 6 * wave.u; control1Y: 15 * wave.u; control2X: 6 * wave.u; control2Y: 9 * wave.u }
            PathCubic { x: 15 * wave.u; y: 15 * wave.u; control1X: 12 * wave.u; control1Y: 9 * wave.u; control2X: 12 * wave.u; control2Y: 15 * wave.u }
            PathCubic { x: 21 * wave.u; y: 9 * wave.u; control1X: 18 * wave.u; control1Y: 15 * wave.u; control2X: 18 * wave.u; control2Y: 9 * wave.u }
        }
    }
}
