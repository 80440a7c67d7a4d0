import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The all-day area over the time grid: every lane of the shown days' all-day bars, never fewer
// than one; a double click on a day starts a new all-day event there.
Item {
    id: row
    objectName: "allDayRow"
    property WeekCells cells
    property real gutter
    property color hairline
    property color weekendTint

    height: cells.laneHeight

    VText {
        objectName: "allDayLabel"
        width: row.gutter - Kit.r(8)
        y: Kit.r(6)
        horizontalAlignment: Text.AlignRight
        text: "All day"
        size: 10.5
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    Item {
        id: area
        x: row.gutter
        width: row.width - row.gutter
        height: row.height
        Repeater {
            model: row.cells.columns
            delegate: Rectangle {
                required property int index
                required property date day
                required property bool weekend
                objectName: "allDayCell"
                x: index * row.cells.columnWidth
                width: row.cells.columnWidth
                height: area.height
                color: weekend ? row.weekendTint : "transparent"
                Rectangle {
                    width: Kit.r(1)
                    height: parent.height
                    color: row.hairline
                }
                MouseArea {
                    anchors.fill: parent
                    onDoubleClicked: row.cells.newAllDay(parent.day)
                }
            }
        }
        Repeater {
            model: row.cells.lanes
            delegate: AllDayBar {
                required itemId
                required face
                required property rect frame
                x: frame.x
                y: frame.y
                width: frame.width
            }
        }
    }
}
