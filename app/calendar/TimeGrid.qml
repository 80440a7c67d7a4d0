import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The 24 hours of the shown days: the hour labels in the gutter, a column per day, the hour lines
// over them and the present time as a red line in today's column with its pill in the gutter.
// Only the pill and the line follow the clock, each on its own minute timer.
Item {
    id: time
    objectName: "timeGrid"
    property WeekGridLogic cells
    // What the day columns take from the week grid.
    property WeekSpots spots
    property Flickable scroller
    property color weekendTint
    property color hairline
    property BlockLook look
    readonly property real gutter: Kit.r(56)
    readonly property color red: "#E5484D"
    // The shown days, read so that the present's column follows a step.
    readonly property var days: CalendarState.days

    height: 24 * cells.hour

    Item {
        id: labels
        objectName: "gutter"
        width: time.gutter
        height: time.height
        property double now: time.cells.now()
        Timer {
            interval: 60000
            running: true
            repeat: true
            onTriggered: labels.now = time.cells.now()
        }
        Repeater {
            model: 23
            delegate: VText {
                required property int index
                objectName: "hourLabel"
                x: labels.width - Kit.r(8) - width
                y: (index + 1) * time.cells.hour - Kit.r(7)
                text: CalendarText.hour(index + 1)
                size: 10.5
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
        Rectangle {
            objectName: "nowPill"
            visible: (time.days, time.cells.columnOf(labels.now) >= 0)
            x: labels.width - Kit.r(8) - width
            y: time.cells.yOf(labels.now) - Kit.r(7.5)
            width: pillText.implicitWidth + 2 * Kit.r(4)
            height: Kit.r(15)
            radius: Kit.r(4)
            color: time.red
            VText {
                id: pillText
                anchors.centerIn: parent
                text: CalendarText.clock(labels.now)
                size: 10
                weight: Font.Bold
                color: "white"
            }
        }
    }

    Item {
        id: area
        x: time.gutter
        width: time.width - time.gutter
        height: time.height
        Repeater {
            model: time.cells.columns
            delegate: DayColumn {
                cells: time.cells
                spots: time.spots
                scroller: time.scroller
                weekendTint: time.weekendTint
                hairline: time.hairline
                look: time.look
            }
        }
        Repeater {
            model: 23
            delegate: Rectangle {
                required property int index
                objectName: "hourLine"
                z: 1  // over a day column raised for a drag, too
                y: (index + 1) * time.cells.hour
                width: area.width
                height: Kit.r(1)
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.06)
            }
        }
        Item {
            id: nowLine
            objectName: "nowLine"
            z: 1
            property double now: time.cells.now()
            readonly property int column: (time.days, time.cells.columnOf(now))
            Timer {
                interval: 60000
                running: true
                repeat: true
                onTriggered: nowLine.now = time.cells.now()
            }
            visible: column >= 0
            x: time.cells.columnWidth * Math.max(0, column)
            y: time.cells.yOf(now) - Kit.r(3.5)
            width: time.cells.columnWidth
            height: Kit.r(7)
            Rectangle {
                x: -Kit.r(3.5)
                width: Kit.r(7)
                height: Kit.r(7)
                radius: width / 2
                color: time.red
            }
            Rectangle {
                x: Kit.r(7)
                y: (parent.height - height) / 2
                width: Math.max(0, parent.width - x)
                height: Kit.r(1.5)
                color: time.red
            }
        }
    }
}
