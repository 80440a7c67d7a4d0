import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A property chip: shows its value, explains itself in its tooltip, and opens `content` under
// itself when clicked - in a floating card, or, when `floating` is false, in the same kit with a
// plain surface at the content's width. A click while open leaves it closed: the press closes the
// card by itself and the release's reopening is refused.
Item {
    id: chip
    property string help
    property string label
    property bool placeholder: false
    property bool floating: false
    property Component icon
    property Component content
    property bool open: false
    readonly property bool hovering: area.containsMouse
    readonly property alias popover: popover

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: help
    ToolTip.visible: hovering && help.length > 0 && !open
    ToolTip.text: help
    ToolTip.delay: 600

    ChipBody {
        id: face
        width: chip.width
        label: chip.label
        placeholder: chip.placeholder
        highlighted: chip.hovering
        active: chip.open
        icon: chip.icon
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: chip.open = !chip.open
    }
    FloatingPopover {
        id: popover
        anchorItem: chip
        presented: chip.open
        card: chip.content
        plain: !chip.floating
        onDismissed: chip.open = false
    }
}
