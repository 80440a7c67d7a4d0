import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One day of the month grid: its number, the items that fit and the overflow line. A click on
// its free space closes the open card; a double click starts an event at 09:00 that day.
Rectangle {
    id: cell
    required property int index
    required property date day
    required property string label
    required property bool today
    required property bool inMonth
    required property QtObject bars
    required property int hidden
    // The bar whose card was asked for by a click, {id, day}; from the grid.
    property var cardAt: null
    property string closedByPress
    property QtObject look
    signal cardAsked(var at)
    signal cardPlaced(Item at, bool here)
    readonly property var calendar: AppModel.calendar
    readonly property bool dark: Env.theme.isDark

    objectName: "cell" + index
    clip: true
    color: inMonth ? Env.theme.window : (dark ? Kit.alpha(Env.theme.text, 0.03) : "#F6F7F9")

    // One area for both clicks: a double click arrives after a single one.
    MouseArea {
        objectName: "cellArea"
        anchors.fill: parent
        onClicked: cell.calendar.closeCard()
        onDoubleClicked: cell.calendar.newEventOn(cell.day)
    }

    Rectangle {
        id: dayLabel
        objectName: "dayLabel"
        x: Kit.r(6)
        y: Kit.r(6)
        width: Math.max(Kit.r(22), number.implicitWidth + (cell.today ? 0 : 2 * Kit.r(2)))
        height: Kit.r(22)
        radius: height / 2
        color: cell.today ? CalendarInk.mine : "transparent"
        VText {
            id: number
            objectName: "dayNumber"
            anchors.centerIn: parent
            text: cell.label
            size: 12.5
            weight: Kit.semibold
            color: cell.today ? "white"
                 : cell.inMonth ? Env.theme.text : Kit.alpha(Env.theme.muted, 0.68)
        }
    }
    Column {
        x: Kit.r(6)
        y: dayLabel.y + dayLabel.height + Kit.r(2) + Kit.r(3)
        width: cell.width - 2 * Kit.r(6)
        spacing: Kit.r(3)

        // By place, not by value: a reload that changes an item keeps its bar, and with it the
        // bar's open card.
        Repeater {
            model: cell.bars
            delegate: MonthItem {
                look: cell.look
                dayKey: String(cell.index)
                cardAt: cell.cardAt
                closedByPress: cell.closedByPress
                width: parent.width
                onCardAsked: (at) => cell.cardAsked(at)
                onCardPlaced: (at, here) => cell.cardPlaced(at, here)
            }
        }
        VText {
            objectName: "more"
            visible: cell.hidden > 0
            leftPadding: Kit.r(2)
            // No text to lay out in the many cells without an overflow.
            text: cell.hidden > 0 ? cell.hidden + " more" : ""
            size: 11
            weight: Kit.semibold
            color: Env.theme.muted
            MouseArea {
                anchors.fill: parent
                onClicked: cell.calendar.showDay(cell.day)
            }
        }
    }
}
