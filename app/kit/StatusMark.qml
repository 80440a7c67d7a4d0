import QtQuick
import Vusk.Kit

// A status after a name: a code's symbol in its tint, or the stored text as it stands.
Item {
    id: mark
    property string value
    property real size: 12
    readonly property var row: Marks.status(value)

    implicitWidth: row !== undefined ? symbol.width : text.implicitWidth
    implicitHeight: row !== undefined ? symbol.height : text.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: row !== undefined ? row.name : ""
    Accessible.ignored: row === undefined

    SymbolIcon {
        id: symbol
        visible: mark.row !== undefined
        name: mark.row !== undefined ? mark.row.symbol : ""
        size: mark.size
        color: mark.row !== undefined && mark.row.tint.length > 0 ? mark.row.tint : Env.theme.muted
    }
    VText {
        id: text
        visible: mark.row === undefined
        text: mark.row === undefined ? mark.value : ""
        size: mark.size
        weight: Kit.regular
    }
}
