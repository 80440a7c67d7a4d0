import QtQuick
import Vusk.Kit

// A named symbol, filled in `color`, `size` points at scale 1.0 scaled by the text scale.
// A name the symbol table lacks draws nothing.
Image {
    property string name
    property real size: 13
    property color color: Env.foreground
    readonly property int side: TextSize.fontSize(size, Env.textScale)
    width: side
    height: side
    sourceSize.width: side
    sourceSize.height: side
    source: side > 0 && name.length > 0 ? Icons.symbol(name, side, color) : ""
    fillMode: Image.Pad
    Accessible.ignored: true
}
