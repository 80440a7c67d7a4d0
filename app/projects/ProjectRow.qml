import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// One project of the list: a click anywhere opens it; resting on it opens its latest update in a
// peek below and to the right of the row's start. `line` is the list line of the project.
Item {
    id: row
    objectName: "projectRow"
    property var line
    property int dropped: 0
    property var widths: []
    property PeekModel peeks
    readonly property string projectId: line ? line.projectId : ""
    readonly property bool peeking: peeks && peeks.peek === projectId && line.hasUpdate
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property color placeholder: Kit.alpha(Env.theme.muted, 0.68)
    height: Kit.r(44)

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        // Hidden rather than transparent, so resting rows add nothing to a frame.
        visible: row.peeks !== null && row.peeks.row === row.projectId
        color: Kit.alpha(Env.theme.text, (Env.theme.isDark ? 0.08 : 0.05) * 0.7)
    }
    MouseArea {
        objectName: "open"
        anchors.fill: parent
        onClicked: AppModel.go({ kind: 6, id: row.projectId })
    }
    HoverHandler {
        onHoveredChanged: if (row.peeks) row.peeks.hoverRow(row.projectId, hovered)
    }
    RowGrid {
        anchors.fill: parent
        dropped: row.dropped
        widths: row.widths
        cells: [nameCell, healthCell, leadCell, targetCell, progressCell, milestoneCell]
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(row.hairline, row.hairline.a * 0.5)
    }

    Component {
        id: nameCell
        Row {
            spacing: Kit.r(10)
            ProjectSquare {
                anchors.verticalCenter: parent.verticalCenter
                projectColor: row.line.projectColor
                size: 9
            }
            VText {
                objectName: "name"
                anchors.verticalCenter: parent.verticalCenter
                text: row.line.name
                textFormat: Text.PlainText
                weight: Kit.semibold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            SymbolIcon {
                visible: row.line.favorite
                anchors.verticalCenter: parent.verticalCenter
                name: "star"
                size: 11
                color: Pace.movingDot
                Accessible.ignored: false
                Accessible.name: "Favorite"
            }
        }
    }
    Component {
        id: healthCell
        OverviewHealth { health: row.line.health; stale: row.line.stale }
    }
    Component {
        id: leadCell
        Item {
            implicitWidth: row.line.leadName.length > 0 ? avatar.width : dash.implicitWidth
            implicitHeight: Math.max(avatar.height, dash.implicitHeight)
            Avatar {
                id: avatar
                visible: row.line.leadName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: row.line.leadName
                size: 20
                HoverHandler { id: leadHover }
                C.ToolTip.visible: leadHover.hovered
                C.ToolTip.delay: 600
                C.ToolTip.text: row.line.leadName
            }
            VText {
                id: dash
                visible: row.line.leadName.length === 0
                anchors.verticalCenter: parent.verticalCenter
                text: "–"
                textFormat: Text.PlainText
                color: row.placeholder
            }
        }
    }
    Component {
        id: targetCell
        VText {
            objectName: "target"
            text: row.line.target.length > 0 ? row.line.target : "–"
            textFormat: Text.PlainText
            weight: row.line.late ? Kit.semibold : Kit.regular
            color: row.line.target.length === 0 ? row.placeholder
                 : row.line.late ? Pace.stalledText : Env.theme.text
            HoverHandler { id: targetHover }
            C.ToolTip.visible: targetHover.hovered && row.line.target.length > 0
            C.ToolTip.delay: 600
            C.ToolTip.text: row.line.late ? "Past target" : "Target date"
        }
    }
    Component {
        id: progressCell
        Row {
            spacing: Kit.r(8)
            ProgressPie {
                visible: row.line.hasProgress
                anchors.verticalCenter: parent.verticalCenter
                fraction: row.line.fraction
                size: 14
            }
            VText {
                objectName: "percent"
                anchors.verticalCenter: parent.verticalCenter
                text: row.line.hasProgress ? row.line.percent : "–"
                textFormat: Text.PlainText
                color: row.line.hasProgress ? Env.theme.text : row.placeholder
            }
        }
    }
    Component {
        id: milestoneCell
        Row {
            spacing: Kit.r(6)
            MilestoneDiamond {
                visible: row.line.milestone.length > 0
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.color(row.line.projectColor)
                size: 8
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Kit.r(132) - Kit.r(14))
                text: row.line.milestone.length > 0 ? row.line.milestone : "–"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: row.line.milestone.length > 0
                       ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8) : row.placeholder
                HoverHandler { id: mileHover }
                C.ToolTip.visible: mileHover.hovered && row.line.milestone.length > 0
                C.ToolTip.delay: 600
                C.ToolTip.text: row.line.milestoneTip
            }
        }
    }

    // Made only while it shows: a card with shadows on every row would cost each row's first
    // frame.
    Loader {
        objectName: "peekSlot"
        x: Kit.r(190)
        y: Kit.r(40)
        active: row.peeking || (item && item.opacity > 0)
        sourceComponent: UpdatePeek {
            objectName: "peek"
            // Made transparent, so it fades in.
            opacity: 0
            Component.onCompleted: opacity = Qt.binding(() => row.peeking ? 1 : 0)
            Behavior on opacity { NumberAnimation { duration: row.peeking ? 120 : 100; easing.type: Easing.OutQuad } }
            projectId: row.projectId
            projectName: row.line ? row.line.name : ""
            health: row.line ? row.line.updateHealth : 1
            author: row.line ? row.line.author : ""
            when: row.line && row.peeks ? row.peeks.when(row.line.createdAt) : ""
            body: row.line ? row.line.body : ""
            HoverHandler {
                onHoveredChanged: if (row.peeks && row.peeking) row.peeks.hoverPeek(hovered)
            }
        }
    }
}
