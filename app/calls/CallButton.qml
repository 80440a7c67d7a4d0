import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Calls

// One call control: a glyph on a rounded face whose colours tell the state.
AbstractButton {
    id: button
    property string glyph
    property string help
    property real minWidth: 44
    property bool on: false
    property bool off: false
    property bool quiet: false
    property color fill: "transparent"
    property bool filled: false
    // Off while something the button opened covers the place of its help.
    property bool showsHelp: true
    readonly property var look: CallControls.buttonStyle(on, off, quiet, filled, fill, hovered)

    implicitWidth: Math.max(Kit.r(minWidth), Kit.r(44))
    implicitHeight: Kit.r(44)
    hoverEnabled: true
    ToolTip.visible: hovered && showsHelp && help.length > 0
    ToolTip.text: help
    Accessible.name: help
    background: Rectangle { radius: Kit.r(12); color: button.look.face }
    contentItem: Item {
        SvgIcon { anchors.centerIn: parent; path: button.glyph; size: 20; weight: 1.8; color: button.look.glyph }
    }
}
