import QtQuick
import Vusk.Kit

// The row under the pointer while a page or folder is dragged; it carries the node's id to the
// drop targets (an internal drag has no mime data). Laid in the window's content by the sidebar,
// which moves it with the drag and drops it on release.
Rectangle {
    id: preview
    property string pageId
    property string title
    property bool folder: false
    property bool dragging: false

    visible: dragging
    width: Math.min(Kit.r(240), content.implicitWidth + 2 * Kit.r(8))
    height: Kit.r(28)
    radius: Kit.r(6)
    color: Env.theme.sidebar
    border.width: 1
    border.color: Kit.alpha(Env.theme.sidebarText, 0.18)
    opacity: 0.92
    z: 1000
    Drag.active: dragging
    Drag.keys: ["text/plain"]
    Drag.dragType: Drag.Internal
    Drag.source: preview
    Drag.hotSpot.x: Kit.r(12)
    Drag.hotSpot.y: height / 2
    Env.fontSize: 13
    Env.foreground: Env.theme.sidebarText

    Row {
        id: content
        x: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: preview.folder ? "folder" : "doc.text"
            size: 12
            color: Kit.alpha(Env.theme.sidebarText, 0.62)
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Kit.r(240) - Kit.r(16) - Kit.r(20))
            text: preview.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // Follows the pointer, from the drag handler's scene position.
    function follow(scenePoint) {
        const p = parent.mapFromItem(null, scenePoint.x, scenePoint.y)
        x = p.x - Drag.hotSpot.x
        y = p.y - Drag.hotSpot.y
    }
    function start(id, name, isFolder, scenePoint) {
        pageId = id
        title = name
        folder = isFolder
        follow(scenePoint)
        dragging = true
    }
    function finish() {
        if (!dragging) return
        Drag.drop()
        dragging = false
    }
}
