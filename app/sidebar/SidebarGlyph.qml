import QtQuick
import Vusk.Kit
import Vusk.Sidebar

// The leading glyph of a sidebar row: a presence dot, a symbol, a colour dot or a short text,
// centred in a column at least r(14) wide.
Item {
    id: glyph
    property string kind: "text"  // "presence", "symbol", "dot" or "text"
    property bool online: false
    property string symbol
    property string dot
    property string text
    readonly property color tint: Kit.alpha(Env.theme.sidebarText, 0.62)

    implicitWidth: Math.max(SidebarKit.glyphWidth(LayoutScale.value), content.width)
    implicitHeight: Math.max(content.height, 1)

    Item {
        id: content
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
        PresenceDot {
            visible: glyph.kind === "presence"
            online: glyph.online
            color: Env.theme.sidebarText
            size: 8
        }
        SymbolIcon {
            visible: glyph.kind === "symbol"
            name: glyph.kind === "symbol" ? glyph.symbol : ""
            size: 12
            color: glyph.tint
        }
        Rectangle {
            visible: glyph.kind === "dot"
            width: glyph.kind === "dot" ? Kit.r(8) : 0
            height: width
            radius: width / 2
            color: glyph.dot.length > 0 ? glyph.dot : "transparent"
        }
        VText {
            visible: glyph.kind === "text"
            text: glyph.kind === "text" ? glyph.text : ""
            size: 12
            weight: Kit.regular
            color: glyph.tint
        }
    }
}
