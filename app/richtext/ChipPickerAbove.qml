import QtQuick
import QtQuick.Templates as T
import Vusk.Kit
import Vusk.RichText

// The picker floated above a composer: put it inside the composer. The picker's bottom edge
// stands round(6 x s) above the composer's top, its left edge round(14 x s) right of the
// composer's left; it lives in the window's overlay, so it neither changes the composer's size
// nor is cut off by what holds the composer, and covers what lies above it.
Item {
    id: above
    property ChipEditor editor
    property bool focused: false
    // The composer it hangs from.
    property Item host: parent
    readonly property alias picker: picker
    // The window's overlay, which the placeholder is in from the start.
    readonly property Item overlay: T.Overlay.overlay

    width: 0
    height: 0

    HostCorner {
        id: corner
        host: above.host
        target: picker.parent
    }
    ChipPicker {
        id: picker
        parent: above.overlay
        x: corner.x + Kit.r(14)
        y: corner.y - height - Kit.r(6)
        z: 1
        editor: above.editor
        focused: above.focused
    }
}
