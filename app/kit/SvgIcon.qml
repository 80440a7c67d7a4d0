import QtQuick
import Vusk.Kit

// A stroked path icon: `path` in a 24 x 24 view box, `size` points at scale 1.0, `weight` in
// view-box units; drawn in `color` (the surrounding foreground).
Image {
    property string path
    property real size: 16
    property real weight: 1.5
    property color color: Env.foreground
    readonly property int side: Kit.r(size)
    width: side
    height: side
    sourceSize.width: side
    sourceSize.height: side
    source: side > 0 ? Icons.path(path, side, weight, color) : ""
    fillMode: Image.Pad
    Accessible.ignored: true
}
