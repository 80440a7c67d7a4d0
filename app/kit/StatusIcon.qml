import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// A task's workflow status: a ring in the status colour (dashed for the backlog), a ring with its
// progress for a started state, a disc with a check or a cross for a finished one, in a square of
// round(size x text scale). `status` is the status record (name, kind, color, progress). The
// painted rows draw the same glyph through StatusGlyph.
Item {
    id: icon
    property var status
    property real size: 12
    readonly property int side: TextSize.fontSize(size, Env.textScale)
    readonly property int kind: status ? status.kind : 0
    readonly property color tint: Theme.color(status ? status.color : "")
    readonly property real progress: kind === 3 && status ? Math.min(Math.max(status.progress || 0, 0), 1) : 0

    width: side
    height: side
    implicitWidth: side
    implicitHeight: side
    Accessible.role: Accessible.Graphic
    Accessible.name: status ? status.name : ""

    // A point wider on every side, for the ring's outer half. On the GPU a shape has no smoothing
    // of its own: it is drawn into a multisampled layer.
    Shape {
        x: -1
        y: -1
        width: icon.side + 2
        height: icon.side + 2
        visible: icon.kind >= 1 && icon.kind <= 3
        antialiasing: true
        layer.enabled: visible && GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: icon.tint
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            strokeStyle: icon.kind === 1 ? ShapePath.DashLine : ShapePath.SolidLine
            dashPattern: [2 / 1.5, 1.6 / 1.5]  // in units of the line
            // From three o'clock, counter-clockwise, so the dashes fall as the painted rows' do.
            PathAngleArc {
                centerX: icon.side / 2 + 1
                centerY: icon.side / 2 + 1
                radiusX: icon.side / 2
                radiusY: icon.side / 2
                startAngle: 0
                sweepAngle: -360
            }
        }
        // A started state's progress, clockwise from twelve o'clock.
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: icon.progress > 0 ? icon.tint : "transparent"
            startX: icon.side / 2 + 1
            startY: icon.side / 2 + 1
            PathAngleArc {
                centerX: icon.side / 2 + 1
                centerY: icon.side / 2 + 1
                radiusX: icon.side * 0.28
                radiusY: icon.side * 0.28
                startAngle: -90
                sweepAngle: icon.progress * 360
                moveToStart: false
            }
            PathLine {
                x: icon.side / 2 + 1
                y: icon.side / 2 + 1
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: icon.kind === 4 || icon.kind === 5
        radius: width / 2
        color: icon.tint
        antialiasing: true
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: icon.kind === 4 || icon.kind === 5
        name: icon.kind === 5 ? "xmark" : icon.kind === 4 ? "checkmark" : ""
        size: icon.size * 0.5
        color: Env.theme.window
    }
}
