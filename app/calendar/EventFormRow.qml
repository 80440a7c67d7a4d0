import QtQuick
import Vusk.Kit

// One row of the event sheet: its symbol in a frame as tall as a chip, then the content at the
// leading edge; `room` is the content's width.
Row {
    id: row
    property string symbol
    readonly property real room: Math.max(0, width - symbolFrame.width - spacing)
    default property alias content: holder.data
    width: parent ? parent.width : 0
    spacing: Kit.r(12)

    Item {
        id: symbolFrame
        width: Kit.r(18)
        height: Kit.r(28)
        SymbolIcon {
            anchors.centerIn: parent
            name: row.symbol
            size: 13
            color: Env.theme.muted
        }
    }
    Column {
        id: holder
        width: row.room
    }
}
