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

    // Only the glyph of the kind is made, so it alone gives the size; it is centred, so a small
    // symbol lines up with the title rather than with the top of a text line that is not drawn.
    implicitWidth: Math.max(SidebarKit.glyphWidth(LayoutScale.value), shown.width)
    implicitHeight: Math.max(shown.height, 1)

    Loader {
        id: shown
        anchors.centerIn: parent
        sourceComponent: glyph.kind === "presence" ? presenceDot : glyph.kind === "symbol" ? symbolIcon
                       : glyph.kind === "dot" ? colourDot : textGlyph
    }

    Component {
        id: presenceDot
        PresenceDot {
            objectName: "presenceGlyph"
            online: glyph.online
            color: Env.theme.sidebarText
            size: 8
        }
    }
    Component {
        id: symbolIcon
        SymbolIcon {
            objectName: "symbolGlyph"
            name: glyph.symbol
            size: 12
            color: glyph.tint
        }
    }
    Component {
        id: colourDot
        Rectangle {
            objectName: "dotGlyph"
            width: Kit.r(8)
            height: width
            radius: width / 2
            color: glyph.dot.length > 0 ? glyph.dot : "transparent"
        }
    }
    Component {
        id: textGlyph
        VText {
            objectName: "textGlyph"
            text: glyph.text
            size: 12
            weight: Kit.regular
            color: glyph.tint
        }
    }
}
