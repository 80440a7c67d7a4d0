import QtQuick
import Vusk.Kit

// The soft accent halo behind a framed box: a line round(6 s) wide centred on the box's edge, its
// inner half hidden under the box's fill. It is laid out in both states, so focus never moves
// anything; the half-width stays fractional, or odd widths would lose a point.
Rectangle {
    property bool active: false
    property real cornerRadius: 0
    readonly property real reach: Kit.r(6) / 2

    objectName: "halo"
    anchors.fill: parent
    anchors.margins: -reach
    radius: cornerRadius + reach
    color: "transparent"
    border.width: Kit.r(6)
    border.color: Kit.alpha(Env.theme.accent, active ? 0.15 : 0)
}
