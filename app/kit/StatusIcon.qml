import QtQuick
import Vusk.Kit

// A task's workflow status: a ring in the status colour (dashed for the backlog), a ring with its
// progress for a started state, a disc with a check or a cross for a finished one, in a square of
// round(size x text scale). `status` is the status record (name, kind, color, progress).
Item {
    id: icon
    property var status
    property real size: 12
    readonly property int side: TextSize.fontSize(size, Env.textScale)
    readonly property int kind: status ? status.kind : 0
    readonly property color tint: Theme.color(status ? status.color : "")

    width: side
    height: side
    implicitWidth: side
    implicitHeight: side
    Accessible.role: Accessible.Graphic
    Accessible.name: status ? status.name : ""

    StatusGlyphItem {
        x: -1  // the glyph's margin for the ring's outer half
        y: -1
        width: implicitWidth
        height: implicitHeight
        side: icon.side
        kind: icon.kind
        color: icon.tint
        progress: icon.status ? icon.status.progress : 0
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: icon.kind === 4 || icon.kind === 5
        name: icon.kind === 5 ? "xmark" : icon.kind === 4 ? "checkmark" : ""
        size: icon.size * 0.5
        color: Env.theme.window
    }
}
