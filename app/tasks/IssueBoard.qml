import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The board layout: one column per status in the workspace's order, a status without tasks
// folded to a strip. A card dropped on a card goes before it; anywhere else on a column, to its
// end. `compose(stateId)` asks for a new task in a status.
Item {
    id: boardView
    signal compose(string stateId)
    readonly property alias columns: columnsModel
    readonly property alias flick: flick
    readonly property var sizes: IssueKit.boardSizes(LayoutScale.value)
    readonly property int fullWidth: Math.round(280 * Math.min(Env.textScale, 1.4))

    BoardColumnModel {
        id: columnsModel
        app: SessionCore
    }
    IssueMenu { id: taskMenu }
    DragPreview {
        id: dragCard
        objectName: "dragPreview"
        parent: boardView.Window.contentItem ? boardView.Window.contentItem : boardView
    }

    Flickable {
        id: flick
        objectName: "board"
        anchors.fill: parent
        contentWidth: strip.width + 2 * boardView.sizes.side
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        Row {
            id: strip
            x: boardView.sizes.side
            y: boardView.sizes.topBottom
            height: flick.height - 2 * boardView.sizes.topBottom
            spacing: boardView.sizes.gap
            Repeater {
                model: columnsModel
                delegate: BoardColumn {
                    height: strip.height
                    fullWidth: boardView.sizes.fullWidth
                    board: columnsModel
                    preview: dragCard
                    menu: taskMenu
                    onCompose: id => boardView.compose(id)
                }
            }
        }
    }

    // A drag held near the left or right edge scrolls the board.
    Timer {
        interval: 16
        repeat: true
        running: dragCard.dragging
        onTriggered: {
            const p = boardView.mapFromItem(dragCard, dragCard.Drag.hotSpot.x, 0)
            const edge = Kit.r(40)
            const most = Math.max(0, flick.contentWidth - flick.width)
            if (p.x < edge) flick.contentX = Math.max(0, flick.contentX - Kit.r(12))
            else if (p.x > boardView.width - edge) flick.contentX = Math.min(most, flick.contentX + Kit.r(12))
        }
    }
}
