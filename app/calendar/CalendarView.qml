import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The calendar screen: the header over the grid of the mode. The day and week modes share one
// grid, kept while either is shown.
Item {
    id: view
    readonly property var calendar: AppModel.calendar

    CalendarHeader {
        id: header
        objectName: "calendarHeader"
        width: view.width
    }
    Loader {
        objectName: "monthGridLoader"
        y: header.height
        width: view.width
        height: view.height - header.height
        active: view.calendar.mode === 2
        sourceComponent: MonthGridView { objectName: "monthGrid" }
    }
    Loader {
        objectName: "weekGridLoader"
        y: header.height
        width: view.width
        height: view.height - header.height
        active: view.calendar.mode !== 2
        sourceComponent: WeekGrid {}
    }
    // A calendar not read while another space was current gets its items now.
    Component.onCompleted: view.calendar.reload()
}
