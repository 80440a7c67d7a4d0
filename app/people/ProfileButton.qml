import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A profile card's action: filled in the accent when `primary`, else the surface with a thin
// border; the icon (a symbol, or the headset path when `symbol` is empty) before the title, which
// `compact` hides. The button grows with its title and never cuts it.
C.AbstractButton {
    id: button
    property bool primary: false
    property bool compact: false
    property string symbol
    property string tooltip
    readonly property string headset: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
    readonly property color ink: primary ? Env.theme.onAccent : Env.theme.text
    readonly property bool showsTitle: primary || !compact

    implicitWidth: implicitContentWidth + 2 * Kit.r(12)
    implicitHeight: Kit.r(30)
    hoverEnabled: true
    Accessible.name: text
    C.ToolTip.visible: hovered && tooltip.length > 0
    C.ToolTip.delay: 600
    C.ToolTip.text: tooltip

    background: Rectangle {
        objectName: "face"
        radius: Kit.r(7)
        color: button.primary ? Env.theme.accent : Env.theme.modalSurface
        opacity: button.pressed ? 0.85 : 1
        border.width: button.primary ? 0 : 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: Kit.r(6)
            SymbolIcon {
                visible: button.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: 11.5
                color: button.ink
            }
            SvgIcon {
                visible: button.symbol.length === 0
                anchors.verticalCenter: parent.verticalCenter
                path: button.headset
                size: 12
                weight: 2
                color: button.ink
            }
            VText {
                objectName: "title"
                visible: button.showsTitle
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                size: 13
                weight: Kit.semibold
                color: button.ink
            }
        }
    }
}
