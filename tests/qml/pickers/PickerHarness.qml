import QtQuick
import Vusk.Kit

// An owner with a flag and a floating card under it, as a property button holds one.
Item {
    id: owner
    property bool open: false
    property alias card: popover.card
    readonly property alias popover: popover
    x: 40
    y: 40
    width: 120
    height: 28
    FloatingPopover {
        id: popover
        presented: owner.open
        onDismissed: owner.open = false
    }
}
