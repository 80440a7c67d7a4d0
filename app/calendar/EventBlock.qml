import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One timed item in its day column, at the frame the column's layout gives it. A click opens its
// card, or closes it; an event the person may edit can be dragged in quarter hours and, in the
// week, to another day, and moves when the drag ends. A week shows hundreds of blocks, so each is
// its painted face, which is also its pointer area, and the drag.
BlockFace {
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
    // A press on the block of the open card first closes the card as a press outside it; the
    // click then must not open it again.
    property bool wasOpen: false
    // Where the block is drawn while it is dragged, and the drag's last translation.
    property point drag: Qt.point(0, 0)
    property point moved: Qt.point(0, 0)
    // The item the drag carries: blocks are kept by place, so a reload during the drag may hand
    // this block another item, and the drop must still move the one picked up.
    property string carried

    objectName: "eventBlock"
    x: frame.x + drag.x
    y: frame.y + drag.y
    width: frame.width
    height: frame.height
    z: drag.x !== 0 || drag.y !== 0 ? 1 : 0
    corner: Kit.r(5)
    fillColor: open ? solid : fill
    borderColor: busy ? look.busyBorder : "transparent"
    opacity: pending ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: speech

    onPressed: wasOpen = grid.closedByPress === itemId
    onClicked: wasOpen ? AppModel.calendar.closeCard() : AppModel.calendar.toggleCard(itemId)
    onOpenChanged: if (grid) grid.placeCard(block, open)
    // The grid's one tooltip, rather than one for each of hundreds of blocks.
    onHoveredChanged: if (grid) grid.hoverBlock(block, hovered)
    Component.onCompleted: if (open) grid.placeCard(block, true)
    Component.onDestruction: {
        if (grid && grid.cardBlock === block) grid.placeCard(block, false)
        if (grid) grid.hoverBlock(block, false)
    }

    inkColor: open ? "white" : ink
    wrapped: twoLine
    heading: twoLine ? title : line
    detail: twoLine ? times : ""
    headingFont: look.titleFont
    detailFont: look.timeFont
    inset: Kit.r(7)
    textTop: block.twoLine ? Kit.r(5) : Kit.r(2)
    gap: Kit.r(1)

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
            if (active) {
                block.carried = block.itemId
                return
            }
            // Read before the reset: a point held from a property follows it.
            const dx = block.moved.x
            const dy = block.moved.y
            block.drag = Qt.point(0, 0)
            block.moved = Qt.point(0, 0)
            block.cells.drop(block.carried, dx, dy)
        }
    }
}
