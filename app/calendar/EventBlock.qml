import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One timed item in its day column, at the frame the column's layout gives it. A click opens its
// card, or closes it; an event the person may edit can be dragged in quarter hours and, in the
// week, to another day, and moves when the drag ends. A week shows hundreds of blocks, so each is
// a handful of plain items: its fill, a pointer area, its texts and the drag.
Rectangle {
    id: block
    required property string itemId
    required property rect frame
    required property color fill
    required property color ink
    required property color solid
    required property bool busy
    required property string title
    required property bool twoLine
    required property string times
    required property string line
    required property bool pending
    required property bool draggable
    required property string tooltip
    required property string speech
    property WeekCells cells
    property Item grid
    property QtObject look
    readonly property bool open: AppModel.calendar.openEventId === itemId
    readonly property bool hovered: area.containsMouse
    // Where the block is drawn while it is dragged, and the drag's last translation.
    property point drag: Qt.point(0, 0)
    property point moved: Qt.point(0, 0)

    objectName: "eventBlock"
    x: frame.x + drag.x
    y: frame.y + drag.y
    width: frame.width
    height: frame.height
    z: drag.x !== 0 || drag.y !== 0 ? 1 : 0
    radius: Kit.r(5)
    color: open ? solid : fill
    border.width: busy ? 1 : 0
    border.color: look.busyBorder
    clip: true
    opacity: pending ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: speech

    onOpenChanged: if (grid) grid.placeCard(block, open)
    // The grid's one tooltip, rather than one for each of hundreds of blocks.
    onHoveredChanged: if (grid) grid.hoverBlock(block, hovered)
    Component.onCompleted: if (open) grid.placeCard(block, true)
    Component.onDestruction: {
        if (grid && grid.cardBlock === block) grid.placeCard(block, false)
        if (grid) grid.hoverBlock(block, false)
    }

    Text {
        id: titleText
        objectName: "blockTitle"
        x: Kit.r(7)
        y: block.twoLine ? Kit.r(5) : Kit.r(2)
        width: Math.max(0, block.width - 2 * Kit.r(7))
        textFormat: Text.PlainText
        font: block.look.titleFont
        color: block.open ? "white" : block.ink
        text: block.twoLine ? block.title : block.line
        wrapMode: block.twoLine ? Text.Wrap : Text.NoWrap
        maximumLineCount: block.twoLine ? 2 : 1
        elide: Text.ElideRight
    }
    Text {
        objectName: "blockTimes"
        x: titleText.x
        y: titleText.y + titleText.contentHeight + Kit.r(1)
        width: titleText.width
        textFormat: Text.PlainText
        font: block.look.timeFont
        color: titleText.color
        opacity: 0.82
        // Empty for a one-line block: nothing to lay out.
        text: block.twoLine ? block.times : ""
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        // A press on the block of the open card first closes the card as a press outside it;
        // the click then must not open it again.
        property bool wasOpen: false
        onPressed: wasOpen = block.grid.closedByPress === block.itemId
        onClicked: wasOpen ? AppModel.calendar.closeCard() : AppModel.calendar.toggleCard(block.itemId)
    }
    DragHandler {
        id: dragger
        enabled: block.draggable
        target: null
        dragThreshold: 4
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onTranslationChanged: {
            if (!active) return
            block.moved = Qt.point(translation.x, translation.y)
            block.drag = block.cells.offset(translation.x, translation.y)
        }
        onActiveChanged: {
            // Over the neighbouring day columns while it is carried across them.
            block.parent.z = active ? 0.5 : 0
            if (active) return
            // Read before the reset: a point held from a property follows it.
            const dx = block.moved.x
            const dy = block.moved.y
            block.drag = Qt.point(0, 0)
            block.moved = Qt.point(0, 0)
            block.cells.drop(block.itemId, dx, dy)
        }
    }
}
