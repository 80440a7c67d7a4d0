import QtQuick
import QtQuick.Shapes
import Vusk.Kit

// A status group's icon in a 12-point frame: a dashed ring for the backlog, a ring for planned, a
// half-filled ring for in progress, a checked disc for completed, and the status symbol for paused
// and canceled.
Item {
    id: icon
    property int status: 1
    readonly property int side: Kit.r(12)
    readonly property int ring: Kit.r(2)
    readonly property color tint: status === 3 ? Pace.movingDot : status === 1 ? Kit.alpha(Env.theme.muted, 0.68) : Env.theme.muted
    width: side
    height: side
    Accessible.ignored: true

    Shape {
        objectName: "ring"
        anchors.fill: parent
        visible: icon.status <= 3
        ShapePath {
            strokeColor: icon.tint
            strokeWidth: icon.ring
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            strokeStyle: icon.status === 1 ? ShapePath.DashLine : ShapePath.SolidLine
            // Dash lengths are in units of the stroke width.
            dashPattern: [Kit.r(2.5) / icon.ring, Kit.r(2) / icon.ring]
            PathAngleArc {
                centerX: icon.side / 2
                centerY: icon.side / 2
                radiusX: (icon.side - icon.ring) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: icon.status === 3 ? Pace.movingDot : "transparent"
            startX: icon.side / 2
            startY: 0
            PathArc {
                x: icon.side / 2
                y: icon.side
                radiusX: icon.side / 2
                radiusY: icon.side / 2
                direction: PathArc.Counterclockwise
            }
        }
    }
    Rectangle {
        objectName: "done"
        anchors.fill: parent
        visible: icon.status === 5
        radius: width / 2
        color: Env.theme.accent
        SymbolIcon {
            anchors.centerIn: parent
            name: "checkmark"
            size: 7
            color: Env.theme.onAccent
        }
    }
    ProjectStatusIcon {
        anchors.centerIn: parent
        visible: icon.status === 4 || icon.status === 6
        status: icon.status
        size: 12
    }
}
