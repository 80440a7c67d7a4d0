import QtQuick
import Vusk.Kit

// A thin outline glyph of the date pickers by name ("sun", "left", ...): `size` points at scale 1.0,
// `weight` in units of the 24-unit box, stroked in `color` (the surrounding foreground).
Image {
    property string glyph
    property real size: 16
    property real weight: 1.5
    property color color: Env.foreground
    readonly property int side: Kit.r(size)
    width: side
    height: side
    sourceSize.width: side
    sourceSize.height: side
    source: side > 0 && glyph.length > 0 ? Icons.line(glyph, side, weight, color) : ""
    fillMode: Image.Pad
    Accessible.ignored: true
}
