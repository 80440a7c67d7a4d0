import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One day of the time grid: its background, the half hour under the pointer, the day's event
// blocks, and a pick on empty time that previews the span and then proposes a new event over it.
// A click while a card is open only closes the card.
Item {
    id: column
    required property int index
    required property date day
    required property bool weekend
    required property var blocks
    property WeekCells cells
    property Item grid
    property QtObject look
    readonly property bool dark: Env.theme.isDark
    // The half hour under the pointer, and the slots picked so far; -1 for none.
    property int hovered: -1
    property int lower: -1
    property int upper: -1
    property int pickStart: -1
    property real pressY: 0

    objectName: "dayColumn"
    x: index * cells.columnWidth
    width: cells.columnWidth
    height: 24 * cells.hour

    Rectangle {
        anchors.fill: parent
        color: column.weekend ? column.grid.weekendTint : Env.theme.window
    }
    Rectangle {
        width: Kit.r(1)
        height: parent.height
        color: column.grid.hairline
    }
    MouseArea {
        id: pick
        objectName: "pickArea"
        anchors.fill: parent
        hoverEnabled: true
        // The pick is the column's own: the scroll view gets the wheel, not the drag.
        preventStealing: true
        onPressed: (mouse) => column.pressY = mouse.y
        onPositionChanged: (mouse) => {
            if (!pressed) {
                column.hovered = column.cells.slotAt(mouse.y)
                return
            }
            if (column.pickStart < 0) column.pickStart = column.cells.slotAt(column.pressY)
            const c = column.cells.slotAt(mouse.y)
            column.lower = Math.min(c, column.pickStart)
            column.upper = Math.max(c, column.pickStart)
            column.hovered = -1
        }
        onReleased: (mouse) => {
            const picked = column.lower >= 0
            const lo = picked ? column.lower : column.cells.slotAt(mouse.y)
            const hi = picked ? column.upper : lo
            column.lower = column.upper = column.pickStart = -1
            column.cells.release(column.day, lo, hi, mouse.y - column.pressY)
        }
        onCanceled: column.lower = column.upper = column.pickStart = -1
        onExited: column.hovered = -1
    }
    Rectangle {
        objectName: "hoverMark"
        visible: column.hovered >= 0 && column.lower < 0
        x: Kit.r(3)
        y: column.cells.hour * column.hovered / 2 + Kit.r(1)
        width: column.width - Kit.r(6)
        height: column.cells.hour / 2 - Kit.r(2)
        radius: Kit.r(4)
        color: Kit.alpha(Env.theme.accent, column.dark ? 0.14 : 0.07)
    }
    Repeater {
        model: column.blocks
        delegate: EventBlock {
            cells: column.cells
            grid: column.grid
            look: column.look
        }
    }
    Rectangle {
        objectName: "pickPreview"
        visible: column.lower >= 0
        z: 2
        x: Kit.r(3)
        y: column.cells.hour * column.lower / 2 + Kit.r(1)
        width: column.width - Kit.r(6)
        height: column.cells.hour * (column.upper - column.lower + 1) / 2 - Kit.r(2)
        radius: Kit.r(5)
        color: Kit.alpha(Env.theme.accent, 0.85)
        clip: true
        Column {
            x: Kit.r(7)
            y: Kit.r(4)
            width: parent.width - 2 * Kit.r(7)
            spacing: Kit.r(1)
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                font: column.look.titleFont
                color: Env.theme.onAccent
                text: "New event"
            }
            Text {
                objectName: "pickTimes"
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                font: column.look.timeFont
                color: Env.theme.onAccent
                opacity: 0.85
                text: column.lower >= 0 ? column.cells.spanText(column.day, column.lower, column.upper) : ""
            }
        }
    }
}
