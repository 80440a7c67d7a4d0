import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// The share of the work done: an accent wedge growing clockwise from 12 o'clock over a faint
// track; nothing but the track at 0 or below, a full disc from 1 on.
Item {
    id: pie
    property real fraction: 0
    property real size: 14
    readonly property int side: Kit.r(size)
    readonly property real sweep: Math.min(Math.max(fraction, 0), 1) * 360
    width: side
    height: side
    Accessible.ignored: true

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: width / 2
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    Shape {
        objectName: "wedge"
        anchors.fill: parent
        visible: pie.sweep > 0
        ShapePath {
            strokeWidth: -1
            fillColor: Env.theme.accent
            startX: pie.side / 2
            startY: pie.side / 2
            PathAngleArc {
                centerX: pie.side / 2
                centerY: pie.side / 2
                radiusX: pie.side / 2
                radiusY: pie.side / 2
                startAngle: -90
                sweepAngle: pie.sweep
                moveToStart: false
            }
            PathLine { x: pie.side / 2; y: pie.side / 2 }
        }
    }
}
