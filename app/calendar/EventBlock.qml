import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One timed item in its day column, at the frame the column's layout gives it. A click opens its
// card, or closes it; an event the person may edit can be dragged in quarter hours and, in the
// week, to another day, and moves when the drag ends.
C.AbstractButton {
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
    // Where the block is drawn while it is dragged, and the drag's last translation.
    property point drag: Qt.point(0, 0)
    property point moved: Qt.point(0, 0)

    objectName: "eventBlock"
    x: frame.x + drag.x
    y: frame.y + drag.y
    width: frame.width
    height: frame.height
    z: drag.x !== 0 || drag.y !== 0 ? 1 : 0
    padding: 0
    hoverEnabled: true
    clip: true
    opacity: pending ? 0.7 : 1
    Accessible.name: speech
    C.ToolTip.text: tooltip
    C.ToolTip.visible: hovered && !dragger.active
    C.ToolTip.delay: 600

    // A press on the block of the open card first closes the card as a press outside it; the
    // click then must not open it again.
    property bool wasOpen: false
    onPressed: wasOpen = grid.closedByPress === itemId
    onClicked: wasOpen ? AppModel.calendar.closeCard() : AppModel.calendar.toggleCard(itemId)
    onOpenChanged: if (grid) grid.placeCard(block, open)
    Component.onCompleted: if (open) grid.placeCard(block, true)
    Component.onDestruction: if (grid && grid.cardBlock === block) grid.placeCard(block, false)

    // Over the neighbouring day columns while it is carried across them.
    Binding {
        target: block.parent
        property: "z"
        value: 1
        when: dragger.active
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
            if (active) return
            // Read before the reset: a point held from a property follows it.
            const dx = block.moved.x
            const dy = block.moved.y
            block.drag = Qt.point(0, 0)
            block.moved = Qt.point(0, 0)
            block.cells.drop(block.itemId, dx, dy)
        }
    }

    background: Item {
        Rectangle {
            objectName: "ring"
            visible: block.open
            anchors.fill: parent
            anchors.margins: -Kit.r(2)
            radius: Kit.r(7)
            color: "transparent"
            border.width: Kit.r(4)
            border.color: Kit.alpha(block.solid, 0.3)
        }
        Rectangle {
            objectName: "blockFill"
            anchors.fill: parent
            radius: Kit.r(5)
            color: block.open ? block.solid : block.fill
            border.width: block.busy ? 1 : 0
            border.color: block.look.busyBorder
        }
    }
    contentItem: Item {
        Column {
            x: Kit.r(7)
            y: block.twoLine ? Kit.r(5) : Kit.r(2)
            width: Math.max(0, block.width - 2 * Kit.r(7))
            spacing: Kit.r(1)
            Text {
                objectName: "blockTitle"
                textFormat: Text.PlainText
                width: parent.width
                font: block.look.titleFont
                color: block.open ? "white" : block.ink
                text: block.twoLine ? block.title : block.line
                wrapMode: block.twoLine ? Text.Wrap : Text.NoWrap
                maximumLineCount: block.twoLine ? 2 : 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "blockTimes"
                visible: block.twoLine
                textFormat: Text.PlainText
                width: parent.width
                font: block.look.timeFont
                color: block.open ? "white" : block.ink
                opacity: 0.82
                text: block.times
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
