pragma Singleton
import QtQuick
import Vusk.Kit

// Lengths for scale 1.0, scaled by the person's text size.
QtObject {
    // round(n x scale), halves away from zero; bindings that call it follow the scale.
    function r(n) { return TextSize.round(n * LayoutScale.value) }
    // The colour at an opacity.
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    // The chosen weight of the kit's texts.
    readonly property int regular: Font.Normal
    readonly property int medium: Font.Medium
    readonly property int semibold: Font.DemiBold
    readonly property int light: Font.Light
}
