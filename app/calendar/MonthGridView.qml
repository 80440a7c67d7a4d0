import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The month grid: the weekday names over six weeks of day cells sharing the space equally.
Item {
    id: grid
    readonly property var calendar: AppModel.calendar
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property real cellWidth: width / 7
    readonly property real cellHeight: weeks.height / 6
    // The bar a click opened the card from: an item over several days shows one card.
    property var cardAt: null
    Connections {
        target: grid.calendar
        function onOpenEventIdChanged() {
            if (grid.cardAt && grid.calendar.openEventId !== grid.cardAt.id) grid.cardAt = null
        }
    }

    MonthCells {
        id: cells
        cellHeight: grid.cellHeight
        scale: LayoutScale.value
    }

    Row {
        id: weekdays
        objectName: "weekdays"
        width: grid.width
        height: Kit.r(30)
        Repeater {
            model: grid.calendar.calendarDays.slice(0, 7)
            delegate: Item {
                required property var modelData
                width: grid.cellWidth
                height: weekdays.height
                VText {
                    objectName: "weekday"
                    x: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x
                    elide: Text.ElideRight
                    text: CalendarText.weekdayHeader(parent.modelData)
                    size: 11
                    weight: Kit.semibold
                    color: Env.theme.muted
                }
                Rectangle {
                    width: Kit.r(1)
                    height: parent.height
                    color: grid.hairline
                }
            }
        }
    }
    Rectangle {
        y: weekdays.height - height
        width: grid.width
        height: Kit.r(1)
        color: grid.hairline
    }

    Item {
        id: weeks
        objectName: "weeks"
        y: weekdays.height
        width: grid.width
        height: grid.height - weekdays.height
        Repeater {
            model: cells.cells
            delegate: MonthCell {
                x: (index % 7) * grid.cellWidth
                y: Math.floor(index / 7) * grid.cellHeight
                width: grid.cellWidth
                height: grid.cellHeight
                cardAt: grid.cardAt
                onCardAsked: (at) => grid.cardAt = at
            }
        }
        Repeater {
            model: 6
            delegate: Rectangle {
                required property int index
                y: (index + 1) * grid.cellHeight - height
                width: weeks.width
                height: Kit.r(1)
                color: grid.hairline
            }
        }
    }
}
