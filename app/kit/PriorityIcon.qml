import QtQuick
import Vusk.Kit

// A task's priority in a square of round(size x text scale): a dimmed minus for none, the urgent
// square in the slipping colour, else three bars from short to tall with the shortest full.
// `priority` is the case number (none 1 ... low 5).
Item {
    id: icon
    property int priority: 1
    property color color: Env.theme.muted
    property real size: 14
    readonly property var bars: TaskMarks.bars(priority, size, Env.textScale)

    width: bars.side
    height: bars.side
    implicitWidth: bars.side
    implicitHeight: bars.side
    Accessible.role: Accessible.Graphic
    Accessible.name: TaskMarks.priorityTitle(priority)

    // One symbol for none and urgent: a list of rows draws many of these.
    SymbolIcon {
        anchors.centerIn: parent
        visible: icon.priority <= 2
        name: icon.priority === 1 ? "minus" : icon.priority === 2 ? "exclamationmark.square.fill" : ""
        size: icon.priority === 1 ? icon.size * 0.8 : icon.size
        color: icon.priority === 1 ? Kit.alpha(icon.color, 0.6) : Pace.slippingText
    }
    Item {
        anchors.centerIn: parent
        visible: icon.priority > 2
        width: 3 * icon.bars.width + 2 * icon.bars.gap
        height: icon.bars.heights[2]
        Repeater {
            model: icon.priority > 2 ? 3 : 0
            Rectangle {
                required property int index
                x: index * (icon.bars.width + icon.bars.gap)
                y: icon.bars.heights[2] - height
                width: icon.bars.width
                height: icon.bars.heights[index]
                radius: Kit.r(1)
                color: Kit.alpha(icon.color, index < icon.bars.full ? 1.0 : 0.25)
            }
        }
    }
}
