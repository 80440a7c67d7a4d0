import QtQuick
import Vusk.Kit

// A settings sidebar row's label: the page's symbol in the glyph column, then its title.
Row {
    id: line
    property string icon
    property string title
    property bool bold: false
    spacing: Kit.r(8)
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(Kit.r(14), glyph.width)
        height: glyph.height
        SymbolIcon {
            id: glyph
            anchors.centerIn: parent
            name: line.icon
            size: 12
            color: Kit.alpha(Env.theme.sidebarText, 0.62)
        }
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: line.title
        size: 13
        weight: line.bold ? Kit.semibold : Kit.regular
        maximumLineCount: 1
    }
}
