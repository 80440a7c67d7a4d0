import QtQuick
import Vusk.Kit
import Vusk.Projects

// The project's task progress: the percentage, a bar of done and started tasks in the project
// colour, and the three counts.
Column {
    id: block
    property var info
    readonly property var progress: info ? info.progress : ({ total: 0, completed: 0, started: 0, fraction: 0 })
    readonly property color tint: Theme.color(info ? info.color : "")
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property int todo: progress.total - progress.completed - progress.started

    topPadding: Kit.r(18)
    spacing: Kit.r(10)
    Accessible.role: Accessible.StaticText
    Accessible.name: "Progress " + percent.text

    Rectangle {
        y: 0
        parent: block
        width: block.width
        height: 1
        color: block.line
        opacity: 0.7
    }
    Item {
        width: parent.width
        height: title.height
        VText { id: title; text: "Progress"; textFormat: Text.PlainText; size: 13; weight: Kit.semibold }
        VText {
            id: percent
            objectName: "percent"
            anchors.right: parent.right
            anchors.baseline: title.baseline
            text: ProjectKit.percentText(block.progress)
            textFormat: Text.PlainText
            size: 13
            color: Env.theme.muted
        }
    }
    Rectangle {
        id: bar
        objectName: "bar"
        width: parent.width
        height: Kit.r(6)
        radius: height / 2
        color: block.line
        clip: true
        Accessible.ignored: true
        readonly property real unit: width / Math.max(block.progress.total, 1)
        Row {
            Rectangle { objectName: "done"; width: bar.unit * block.progress.completed; height: Kit.r(6); color: block.tint }
            Rectangle { objectName: "started"; width: bar.unit * block.progress.started; height: Kit.r(6); color: Kit.alpha(block.tint, 0.45) }
        }
    }
    Row {
        width: parent.width
        Repeater {
            model: [[block.progress.completed, "Done"], [block.progress.started, "In progress"], [block.todo, "To do"]]
            Column {
                required property var modelData
                width: block.width / 3
                spacing: Kit.r(1)
                VText { text: String(modelData[0]); textFormat: Text.PlainText; size: 15; weight: Kit.semibold }
                VText { text: modelData[1]; textFormat: Text.PlainText; size: 12; color: Env.theme.muted }
            }
        }
    }
}
