import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The calendar screen: the header over the grid of the mode. The day and week modes share one
// grid. Once made, each grid is kept, hidden, through the other modes: its cells, bars and blocks
// are costly to make and to let go, and a switch back finds most of them as they were.
Item {
    id: view
    readonly property CalendarState calendar: CalendarState
    CalendarHeader {
        id: header
        objectName: "calendarHeader"
        width: view.width
    }
    Loader {
        objectName: "monthGridLoader"
        property bool made: false
        y: header.height
        width: view.width
        height: view.height - header.height
        visible: view.calendar.mode === 2
        active: visible || made
        onLoaded: made = true
        sourceComponent: MonthGridView { objectName: "monthGrid" }
    }
    Loader {
        objectName: "weekGridLoader"
        property bool made: false
        y: header.height
        width: view.width
        height: view.height - header.height
        visible: view.calendar.mode !== 2
        active: visible || made
        onLoaded: made = true
        sourceComponent: WeekGrid {}
    }
    // A calendar not read while another space was current gets its items now.
    Component.onCompleted: view.calendar.reload()
}
