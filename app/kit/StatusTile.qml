import QtQuick
import Vusk.Kit

// A status icon on a square tile: a code's symbol on its tint, typed text as it stands, or the
// smiling face when there is none. `size` is the side before the text scale.
Item {
    id: tile
    property var value
    property real size: 20
    readonly property bool present: value !== undefined && value !== null
    readonly property var row: present ? Marks.status(String(value)) : undefined
    readonly property bool typed: present && row === undefined && String(value).length > 0
    readonly property real side: Kit.r(size)
    readonly property bool tinted: row !== undefined && row.tint.length > 0
    readonly property color tint: tinted ? row.tint : Env.theme.muted

    implicitWidth: side
    implicitHeight: side
    Accessible.role: Accessible.Graphic
    Accessible.name: row !== undefined ? row.name : (present ? String(value) : "No status icon")

    Rectangle {
        objectName: "tileFill"
        anchors.fill: parent
        visible: !tile.typed
        radius: tile.side * 0.27
        color: tile.tinted ? Kit.alpha(tile.tint, Env.theme.isDark ? 0.24 : 0.14)
                           : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: !tile.typed
        name: tile.row !== undefined ? tile.row.symbol : "face.smiling"
        size: Math.round(tile.size * 0.56)
        color: tile.tint
    }
    VText {
        anchors.centerIn: parent
        visible: tile.typed
        text: tile.typed ? String(tile.value) : ""
        size: Math.round(tile.size * 0.62)
        weight: Kit.regular
    }
}
