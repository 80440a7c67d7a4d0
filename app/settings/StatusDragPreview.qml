import QtQuick
import Vusk.Kit

// The status under the pointer while it is dragged; drop targets read its `statusId`.
Item {
    id: preview
    property string statusId
    property string name
    property var icon
    property bool dragging: false
    visible: dragging
    width: content.implicitWidth + 2 * Kit.r(12)
    height: Kit.r(30)
    z: 1000
    Drag.active: dragging
    Drag.keys: ["text/plain"]
    Drag.dragType: Drag.Internal
    Drag.source: preview
    Drag.hotSpot.x: Kit.r(12)
    Drag.hotSpot.y: height / 2

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.surface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    Row {
        id: content
        x: Kit.r(12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        StatusIcon { anchors.verticalCenter: parent.verticalCenter; status: preview.icon; size: 13 }
        VText { anchors.verticalCenter: parent.verticalCenter; text: preview.name; weight: Kit.medium }
    }

    function follow(scenePoint) {
        const p = parent.mapFromItem(null, scenePoint.x, scenePoint.y)
        x = p.x - Drag.hotSpot.x
        y = p.y - Drag.hotSpot.y
    }
    function start(id, title, record, scenePoint) {
        statusId = id
        name = title
        icon = record
        follow(scenePoint)
        dragging = true
    }
    function finish() {
        if (!dragging) return
        Drag.drop()
        dragging = false
    }
    function cancel() {
        dragging = false
    }
}
