import QtQuick
import Vusk.Kit

// A status after a name: a code's symbol in its tint, or the stored text as it stands.
Item {
    id: mark
    property string value
    property real size: 12
    // The status code's row, under a name that hides no id of the files that make a mark.
    readonly property var codeRow: Marks.status(value)

    implicitWidth: codeRow !== undefined ? symbol.width : text.implicitWidth
    implicitHeight: codeRow !== undefined ? symbol.height : text.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: codeRow !== undefined ? codeRow.name : ""
    Accessible.ignored: codeRow === undefined

    SymbolIcon {
        id: symbol
        visible: mark.codeRow !== undefined
        name: mark.codeRow !== undefined ? mark.codeRow.symbol : ""
        size: mark.size
        color: mark.codeRow !== undefined && mark.codeRow.tint.length > 0 ? mark.codeRow.tint : Env.theme.muted
    }
    VText {
        id: text
        visible: mark.codeRow === undefined
        text: mark.codeRow === undefined ? mark.value : ""
        size: mark.size
        weight: Kit.regular
    }
}
