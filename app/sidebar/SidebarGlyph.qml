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

    // Only the glyph shown gives the size, and each one is centred, so a small symbol lines up
    // with the title rather than with the top of a text line that is not drawn.
    readonly property Item shown: kind === "presence" ? presenceDot : kind === "symbol" ? symbolIcon
                                : kind === "dot" ? colourDot : textGlyph
    implicitWidth: Math.max(SidebarKit.glyphWidth(LayoutScale.value), shown.width)
    implicitHeight: Math.max(shown.height, 1)

    PresenceDot {
        id: presenceDot
        objectName: "presenceGlyph"
        anchors.centerIn: parent
        visible: glyph.kind === "presence"
        online: glyph.online
        color: Env.theme.sidebarText
        size: 8
    }
    SymbolIcon {
        id: symbolIcon
        objectName: "symbolGlyph"
        anchors.centerIn: parent
        visible: glyph.kind === "symbol"
        name: glyph.kind === "symbol" ? glyph.symbol : ""
        size: 12
        color: glyph.tint
    }
    Rectangle {
        id: colourDot
        objectName: "dotGlyph"
        anchors.centerIn: parent
        visible: glyph.kind === "dot"
        width: glyph.kind === "dot" ? Kit.r(8) : 0
        height: width
        radius: width / 2
        color: glyph.dot.length > 0 ? glyph.dot : "transparent"
    }
    VText {
        id: textGlyph
        objectName: "textGlyph"
        anchors.centerIn: parent
        visible: glyph.kind === "text"
        text: glyph.kind === "text" ? glyph.text : ""
        size: 12
        weight: Kit.regular
        color: glyph.tint
    }
}
