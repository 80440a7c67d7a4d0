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
    property PeekLogic peeks
    readonly property string projectId: line ? line.projectId : ""
    readonly property bool peeking: peeks && peeks.peek === projectId && line.hasUpdate
    height: Kit.r(44)

    // The cells drawn as one face; the parts that speak or show a tip stand over it.
    ProjectRowItem {
        id: face
        objectName: "face"
        anchors.fill: parent
        name: row.line ? row.line.name : ""
        projectColor: row.line ? row.line.projectColor : ""
        favorite: row.line ? row.line.favorite : false
        health: row.line ? row.line.health : 0
        stale: row.line ? row.line.stale : false
        leadName: row.line ? row.line.leadName : ""
        target: row.line ? row.line.target : ""
        late: row.line ? row.line.late : false
        hasProgress: row.line ? row.line.hasProgress : false
        fraction: row.line && row.line.hasProgress ? row.line.fraction : 0
        percent: row.line ? row.line.percent : ""
        milestone: row.line ? row.line.milestone : ""
        widths: row.widths
        dropped: row.dropped
        // The pointer is on the row or on its peek.
        lit: row.peeks !== null && row.peeks.row === row.projectId
        Accessible.role: Accessible.StaticText
        Accessible.name: name
    }
    MouseArea {
        objectName: "open"
        anchors.fill: parent
        onClicked: SessionCore.go({ kind: 6, id: row.projectId })
    }
    HoverHandler {
        onHoveredChanged: if (row.peeks) row.peeks.hoverRow(row.projectId, hovered)
    }
    Item {
        objectName: "favorite"
        visible: face.favorite
        x: face.starBox.x; y: face.starBox.y
        width: face.starBox.width; height: face.starBox.height
        Accessible.role: Accessible.Graphic
        Accessible.name: "Favorite"
    }
    Item {
        objectName: "health"
        visible: face.dropped < 5
        x: face.healthBox.x; y: face.healthBox.y
        width: face.healthBox.width; height: face.healthBox.height
        Accessible.role: Accessible.StaticText
        Accessible.name: face.healthText
        HoverHandler { id: healthHover; enabled: face.health === 0 && face.stale }
        C.ToolTip.visible: healthHover.hovered
        C.ToolTip.delay: 600
        C.ToolTip.text: "No update for " + 7 + " days or more"
    }
    Item {
        objectName: "lead"
        visible: face.leadName.length > 0 && face.dropped < 4
        x: face.leadBox.x; y: face.leadBox.y
        width: face.leadBox.width; height: face.leadBox.height
        HoverHandler { id: leadHover }
        C.ToolTip.visible: leadHover.hovered
        C.ToolTip.delay: 600
        C.ToolTip.text: face.leadName
    }
    Item {
        objectName: "target"
        visible: face.dropped < 3
        x: face.targetBox.x; y: face.targetBox.y
        width: face.targetBox.width; height: face.targetBox.height
        Accessible.role: Accessible.StaticText
        Accessible.name: face.target.length > 0 ? face.target : "–"
        HoverHandler { id: targetHover }
        C.ToolTip.visible: targetHover.hovered && face.target.length > 0
        C.ToolTip.delay: 600
        C.ToolTip.text: face.late ? "Past target" : "Target date"
    }
    Item {
        objectName: "percent"
        visible: face.dropped < 2
        x: face.percentBox.x; y: face.percentBox.y
        width: face.percentBox.width; height: face.percentBox.height
        Accessible.role: Accessible.StaticText
        Accessible.name: face.hasProgress ? face.percent : "–"
    }
    Item {
        objectName: "milestone"
        visible: face.milestone.length > 0 && face.dropped < 1
        x: face.milestoneBox.x; y: face.milestoneBox.y
        width: face.milestoneBox.width; height: face.milestoneBox.height
        Accessible.role: Accessible.StaticText
        Accessible.name: face.milestone
        HoverHandler { id: mileHover }
        C.ToolTip.visible: mileHover.hovered
        C.ToolTip.delay: 600
        C.ToolTip.text: row.line ? row.line.milestoneTip : ""
    }

    // Made only while it shows: a card with shadows on every row would cost each row's first
    // frame.
    Loader {
        objectName: "peekSlot"
        x: Kit.r(190)
        y: Kit.r(40)
        active: row.peeking || (item && (item as Item).opacity > 0)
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
