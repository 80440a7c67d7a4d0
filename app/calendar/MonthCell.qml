import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One day of the month grid: its number, the items that fit and the overflow line. A click on
// its free space closes the open card; a double click starts an event at 09:00 that day. The
// fill and the number are the cell's own painted face: a grid of items for each was a good part
// of the month's making.
MonthDayFace {
    id: cell
    required property int index
    required property QtObject bars
    required property int hidden
    // The bar whose card was asked for by a click, {id, day}; from the grid.
    property var cardAt: null
    property string closedByPress
    signal cardAsked(var at)
    signal cardPlaced(Item at, bool here)
    readonly property var calendar: AppModel.calendar

    objectName: "cell" + index
    clip: true
    onClicked: cell.calendar.closeCard()
    onDoubleClicked: cell.calendar.newEventOn(cell.day)

    // By place, not by value: a reload that changes an item keeps its bar, and with it the bar's
    // open card. Each bar stands at its place under the day's number.
    Repeater {
        model: cell.bars
        delegate: MonthItem {
            look: cell.look
            dayKey: String(cell.index)
            cardAt: cell.cardAt
            closedByPress: cell.closedByPress
            width: cell.width - 2 * x
            onCardAsked: (at) => cell.cardAsked(at)
            onCardPlaced: (at, here) => cell.cardPlaced(at, here)
        }
    }
    MonthMoreFace {
        objectName: "more"
        look: cell.look
        count: cell.hidden
        row: cell.bars.count
        onClicked: cell.calendar.showDay(cell.day)
    }
}
