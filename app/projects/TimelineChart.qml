import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Shapes
import Vusk
import Vusk.Kit
import Vusk.Projects

// The chart cell of one timeline line, as wide as the whole chart: a group's band, or a project's
// bar from its start day through its target day with its milestones, or "No dates yet". A click
// on the bar opens the project. Days become points by `step`.
Item {
    id: cell
    property var line
    property int step: 1
    property real todayX: 0
    property TimelineLogic timelineLogic
    // The part of the chart on screen: an outline is drawn over that part only, since some
    // scene graph backends do not clip a shape to its cell.
    property real shownFrom: 0
    property real shownTo: width
    readonly property bool group: line ? line.group : false
    readonly property bool dated: line && !group && line.dated
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property color tint: dated ? line.projectColor : "transparent"
    height: group ? Kit.r(32) : Kit.r(44)

    VText {
        objectName: "noDates"
        visible: cell.line && !cell.group && !cell.dated
        x: Math.max(Kit.r(16), cell.todayX - Kit.r(240))
        y: Kit.r(14)
        text: "No dates yet"
        textFormat: Text.PlainText
        size: 12
        color: Kit.alpha(Env.theme.muted, 0.68)
    }

    Item {
        id: bar
        objectName: "bar"
        visible: cell.dated
        x: cell.dated ? cell.line.startDay * cell.step : 0
        y: Kit.r(12)
        width: cell.dated ? cell.line.spanDays * cell.step : 0
        height: Kit.r(20)
        readonly property bool outline: cell.dated && cell.line.outline

        Rectangle {
            visible: !bar.outline
            anchors.fill: parent
            radius: Kit.r(6)
            color: Kit.alpha(cell.tint, 0.2)
        }
        Item {
            objectName: "done"
            visible: !bar.outline
            width: cell.dated ? bar.width * Math.max(0, cell.line.fraction) : 0
            height: parent.height
            clip: true
            Rectangle {
                width: bar.width
                height: bar.height
                radius: Kit.r(6)
                color: cell.tint
            }
        }
        Loader {
            x: Math.max(0, cell.shownFrom - Kit.r(8) - bar.x)
            width: Math.max(0, Math.min(bar.width, cell.shownTo + Kit.r(8) - bar.x) - x)
            height: parent.height
            active: bar.outline && width > 0
            sourceComponent: Shape {
                id: dashed
                readonly property real w: width - 1.5
                readonly property real h: height - 1.5
                readonly property real rad: Math.min(Kit.r(6), w / 2, h / 2)
                ShapePath {
                    fillColor: Env.theme.window
                    strokeColor: Kit.alpha(Env.theme.muted, 0.45)
                    strokeWidth: 1.5
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [Kit.r(4) / 1.5, Kit.r(3) / 1.5]
                    capStyle: ShapePath.FlatCap
                    startX: 0.75 + dashed.rad
                    startY: 0.75
                    PathLine { x: 0.75 + dashed.w - dashed.rad; y: 0.75 }
                    PathArc { x: 0.75 + dashed.w; y: 0.75 + dashed.rad; radiusX: dashed.rad; radiusY: dashed.rad }
                    PathLine { x: 0.75 + dashed.w; y: 0.75 + dashed.h - dashed.rad }
                    PathArc { x: 0.75 + dashed.w - dashed.rad; y: 0.75 + dashed.h; radiusX: dashed.rad; radiusY: dashed.rad }
                    PathLine { x: 0.75 + dashed.rad; y: 0.75 + dashed.h }
                    PathArc { x: 0.75; y: 0.75 + dashed.h - dashed.rad; radiusX: dashed.rad; radiusY: dashed.rad }
                    PathLine { x: 0.75; y: 0.75 + dashed.rad }
                    PathArc { x: 0.75 + dashed.rad; y: 0.75; radiusX: dashed.rad; radiusY: dashed.rad }
                }
            }
        }
        MouseArea {
            objectName: "openBar"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: SessionCore.go({ kind: 6, id: cell.line.projectId })
            C.ToolTip.visible: containsMouse
            C.ToolTip.delay: 600
            C.ToolTip.text: containsMouse && cell.timelineLogic ? cell.timelineLogic.barHelpOf(cell.line.projectId) : ""
        }
    }
    Repeater {
        model: cell.dated ? cell.line.milestones : []
        delegate: Rectangle {
            required property var modelData
            objectName: "milestone"
            x: modelData.day * cell.step + cell.step * 0.5 - Kit.r(5)
            y: Kit.r(17)
            width: Kit.r(10)
            height: width
            radius: Kit.r(2)
            rotation: 45
            color: Env.theme.text
            border.width: Kit.r(2)
            border.color: Env.theme.window
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: SessionCore.go({ kind: 6, id: cell.line.projectId })
                C.ToolTip.visible: containsMouse
                C.ToolTip.delay: 600
                C.ToolTip.text: containsMouse && cell.timelineLogic ? cell.timelineLogic.milestoneHelpOf(parent.modelData.name, parent.modelData.target) : ""
            }
        }
    }
}
