import QtQuick
import Vusk.Kit
import Vusk.Tasks

// The card under the pointer while a task is dragged; it carries the task's id to the drop
// targets (an internal drag has no mime data). Laid in the window's overlay by its view, which
// moves it with the drag and drops it on release.
Item {
    id: preview
    property var issue
    property string taskId
    property bool dragging: false
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    visible: dragging
    width: Math.min(Kit.r(320), content.implicitWidth + 2 * Kit.r(12))
    height: content.implicitHeight + 2 * Kit.r(8)
    z: 1000
    Drag.active: dragging
    Drag.keys: ["text/plain"]
    Drag.dragType: Drag.Internal
    Drag.source: preview
    Drag.hotSpot.x: Kit.r(12)
    Drag.hotSpot.y: height / 2
    Env.fontSize: 13

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.window
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.surface
        border.width: 1
        border.color: preview.line
    }
    Row {
        id: content
        x: Kit.r(12)
        anchors.verticalCenter: parent.verticalCenter
        width: preview.width - 2 * Kit.r(12)
        spacing: Kit.r(8)
        StatusIcon {
            anchors.verticalCenter: parent.verticalCenter
            status: preview.issue ? preview.issue.state : undefined
            size: 14
        }
        VText {
            id: key
            anchors.verticalCenter: parent.verticalCenter
            text: preview.issue ? preview.issue.identifier : ""
            color: Env.theme.muted
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Kit.r(320) - 2 * Kit.r(12) - Kit.r(14) - key.width
                            - 2 * content.spacing)
            text: preview.issue ? preview.issue.title : ""
            color: Env.theme.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    // Follows the pointer, from the drag handler's scene position.
    function follow(scenePoint) {
        const p = parent.mapFromItem(null, scenePoint.x, scenePoint.y)
        x = p.x - Drag.hotSpot.x
        y = p.y - Drag.hotSpot.y
    }
    function start(record, scenePoint) {
        issue = record
        taskId = record.id
        follow(scenePoint)
        dragging = true
    }
    function finish() {
        if (!dragging) return
        Drag.drop()
        dragging = false
    }
}
