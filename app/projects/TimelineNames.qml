import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The name cell of one timeline line: a status group's title and count, or a project's square,
// name, health dot and lead; a click anywhere on a project's cell opens the project.
Item {
    id: cell
    property var line
    readonly property bool group: line ? line.group : false
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    height: group ? Kit.r(32) : Kit.r(44)

    Rectangle {
        visible: cell.group
        anchors.fill: parent
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.05 : 0.03)
    }
    Row {
        visible: cell.group
        x: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        Env.fontSize: 12
        GroupStatusIcon {
            anchors.verticalCenter: parent.verticalCenter
            status: cell.line ? cell.line.status : 0
        }
        VText {
            objectName: "groupName"
            anchors.verticalCenter: parent.verticalCenter
            text: cell.line ? cell.line.statusName : ""
            textFormat: Text.PlainText
            weight: Kit.semibold
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: cell.line ? String(cell.line.count) : ""
            textFormat: Text.PlainText
            color: Env.theme.muted
        }
    }

    MouseArea {
        objectName: "openProject"
        visible: !cell.group
        anchors.fill: parent
        onClicked: SessionCore.go({ kind: 6, id: cell.line.projectId })
    }
    ProjectSquare {
        visible: !cell.group
        x: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        projectColor: cell.line && !cell.group ? cell.line.projectColor : ""
        size: 9
    }
    VText {
        objectName: "projectName"
        visible: !cell.group
        x: Kit.r(28) + Kit.r(9) + Kit.r(10)
        width: Math.max(0, marks.x - Kit.r(4) - x)
        anchors.verticalCenter: parent.verticalCenter
        text: cell.line && !cell.group ? cell.line.name : ""
        textFormat: Text.PlainText
        weight: Kit.semibold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Row {
        id: marks
        visible: !cell.group
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        Rectangle {
            objectName: "healthDot"
            visible: cell.line && cell.line.dot > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(8)
            height: width
            radius: width / 2
            color: !cell.line ? "transparent"
                 : cell.line.dot === 1 ? Pace.steadyDot
                 : cell.line.dot === 2 ? Pace.slippingDot
                 : cell.line.dot === 3 ? Pace.stalledDot : Kit.alpha(Env.theme.muted, 0.68)
            HoverHandler { id: dotHover }
            C.ToolTip.visible: dotHover.hovered
            C.ToolTip.delay: 600
            C.ToolTip.text: cell.line ? cell.line.dotHelp : ""
        }
        Avatar {
            visible: cell.line && !cell.group && cell.line.leadName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: cell.line && !cell.group ? cell.line.leadName : ""
            size: 18
            HoverHandler { id: leadHover }
            C.ToolTip.visible: leadHover.hovered
            C.ToolTip.delay: 600
            C.ToolTip.text: name
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(cell.hairline, cell.hairline.a * (cell.group ? 0.7 : 0.5))
    }
}
