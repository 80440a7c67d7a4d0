import QtQuick
import QtQuick.Shapes
import Vusk.Kit


// A project's status as its symbol in a square of round(size x text scale), in the accent colour
// while the project is started or completed and muted otherwise. The backlog's dashed ring has no
// symbol of its own and is drawn from its path.
Item {
    id: icon
    property int status: 1
    property real size: 14
    readonly property int side: Kit.r(size)
    readonly property string symbol: ProjectMarks.statusSymbol(status)
    readonly property color tint: ProjectMarks.statusAccent(status) ? Env.theme.accent : Env.theme.muted

    width: side
    height: side
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        visible: icon.symbol !== "circle.dashed"
        name: visible ? icon.symbol : ""
        size: icon.size
        color: icon.tint
    }
    Shape {
        objectName: "dashedRing"
        visible: icon.symbol === "circle.dashed"
        anchors.fill: parent
        ShapePath {
            strokeColor: icon.tint
            strokeWidth: Math.max(1, icon.side / 10)
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [1.6, 1.6]
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: icon.side / 2
                centerY: icon.side / 2
                radiusX: icon.side / 2 - icon.side / 10
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
