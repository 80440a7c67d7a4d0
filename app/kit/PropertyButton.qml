import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// The face of one property that opens its picker: `label` shows the value, `content` opens under
// it (a floating card, or the popover kit in plain chrome). `style` "chip" is a framed chip with
// the accent ring while open; "row" a plain row with a faint fill while hovered or open. Labels
// read `chipActive` for the active look, true only for an open chip.
Item {
    id: button
    property string help
    property string style: "chip"
    property bool floating: false
    property Component label
    property Component content
    property bool open: false
    readonly property bool hovering: area.containsMouse
    readonly property bool chip: style === "chip"
    readonly property bool chipActive: open && chip
    readonly property color faintFill: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
    readonly property alias popover: popover

    implicitWidth: face.implicitWidth + 2 * (chip ? Kit.r(10) : Kit.r(7))
    implicitHeight: chip ? Kit.r(28) : face.implicitHeight + 2 * Kit.r(4)
    Env.fontSize: chip ? 12.5 : Env.fontSize
    Accessible.role: Accessible.Button
    Accessible.description: help
    ToolTip.visible: hovering && help.length > 0 && !open
    ToolTip.text: help
    ToolTip.delay: 600

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: button.chip ? Kit.r(7) : Kit.r(6)
        color: button.chip ? (button.hovering && !button.open ? button.faintFill
                                                              : Env.theme.modalSurface)
                           : (button.hovering || button.open ? button.faintFill : "transparent")
    }
    ChipRing {
        objectName: "ring"
        anchors.fill: parent
        visible: button.chip
        active: button.open
    }
    Loader {
        id: face
        anchors.left: parent.left
        anchors.leftMargin: button.chip ? Kit.r(10) : Kit.r(7)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, button.width - 2 * anchors.leftMargin))
        sourceComponent: button.label
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.open = !button.open
    }
    FloatingPopover {
        id: popover
        anchorItem: button
        presented: button.open
        card: button.content
        plain: !button.floating
        onDismissed: button.open = false
    }
}
