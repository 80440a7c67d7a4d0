import QtQuick

// The soft shadow of a rounded card, laid under it and filling it: `blur` is the reach of a
// Gaussian blur of that radius, `offset` how far down it falls. No shader draws it, so it shows
// under every scene graph backend: twelve rounded rings, grown by even steps of the blur's spread
// from two deviations inside the edge to 2.4 outside, each as dark as the normal curve's share of
// its step, stack into the blur's falloff without a hard outer edge; where all of them overlap the
// shadow has the colour's own darkness.
Item {
    id: shadow
    property real radius
    property real blur
    property real offset
    property color color: "black"

    // The deviation a blur of that radius spreads by.
    readonly property real deviation: (blur + 1) / 3.3333

    Repeater {
        model: 12
        Rectangle {
            required property int index
            // In deviations, and the share of the darkness this ring's step holds.
            readonly property real step: 0.4 * index - 2
            readonly property real share: 0.4 / Math.sqrt(2 * Math.PI) * Math.exp(-step * step / 2)
            readonly property real spread: step * shadow.deviation
            x: -spread
            y: shadow.offset - spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: Math.max(0, shadow.radius + spread)
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, 1 - Math.pow(1 - shadow.color.a, share))
        }
    }
}
