import QtQuick
import Vusk.Kit

// The soft shadow of a rounded card, laid under it and filling it: `blur` is the radius of the
// Gaussian blur that softens it, `offset` how far down it falls. The blur is drawn once into a
// picture whose middle row and column stretch along the card's sides, so it shows under every
// scene graph backend at the cost of one image; a side too short to stretch is drawn at its length.
Item {
    id: shadow
    property real radius
    property real blur
    property real offset
    property color color: "black"

    readonly property int reach: Icons.shadowReach(blur)
    readonly property int corner: Math.ceil(radius) + 2 * reach
    readonly property int pictureWidth: Math.min(2 * corner + 1, Math.ceil(width) + 2 * reach)
    readonly property int pictureHeight: Math.min(2 * corner + 1, Math.ceil(height) + 2 * reach)

    BorderImage {
        objectName: "shadowPicture"
        x: -shadow.reach
        y: shadow.offset - shadow.reach
        width: shadow.width + 2 * shadow.reach
        height: shadow.height + 2 * shadow.reach
        visible: shadow.width > 0 && shadow.height > 0
        source: visible ? Icons.shadow(shadow.pictureWidth, shadow.pictureHeight, shadow.radius,
                                       shadow.blur, shadow.color) : ""
        border.left: (shadow.pictureWidth - 1) / 2
        border.right: (shadow.pictureWidth - 1) / 2
        border.top: (shadow.pictureHeight - 1) / 2
        border.bottom: (shadow.pictureHeight - 1) / 2
    }
}
