import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Sidebar

// A plain line of the sidebar that acts: an optional glyph and a text, the row insets, and the
// whole width as its hit area.
C.AbstractButton {
    id: button
    property string symbol
    property bool dimmed: false
    readonly property var pad: SidebarKit.rowPadding(0, LayoutScale.value)

    leftPadding: pad.leading
    rightPadding: pad.trailing
    topPadding: pad.top
    bottomPadding: pad.bottom
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    Accessible.name: text
    background: Item {}
    contentItem: Row {
        spacing: Kit.r(8)
        SidebarGlyph {
            visible: button.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            kind: "symbol"
            symbol: button.symbol
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            maximumLineCount: 1
            color: button.dimmed ? Kit.alpha(Env.theme.sidebarText, 0.62) : Env.foreground
        }
    }
}
