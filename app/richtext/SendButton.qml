import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.RichText

// The square send button of the composers, a glyph on the accent while it can send. It takes no
// focus, so the field keeps it.
Rectangle {
    id: button
    property string icon: "arrow.up"
    signal activated()
    readonly property string label: CommentKit.sendLabel(icon)

    implicitWidth: Kit.r(26)
    implicitHeight: Kit.r(26)
    radius: Kit.r(7)
    color: enabled ? Env.theme.accent : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (button.enabled) button.activated()

    SymbolIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 12
        color: "white"
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: button.activated() }
    ToolTip.visible: hover.hovered
    ToolTip.text: label
    ToolTip.delay: 600
}
