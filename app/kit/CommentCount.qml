import QtQuick
import Vusk.Kit

// The comment count of an update: a bubble and the number in the muted colour, nothing at 0.
Row {
    id: badge
    property int count: 0

    visible: count > 0
    width: visible ? implicitWidth : 0
    height: visible ? implicitHeight : 0
    spacing: Kit.r(4)
    Accessible.role: Accessible.StaticText
    Accessible.name: count + " comment" + (count === 1 ? "" : "s")

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "bubble.left"
        size: 11
        color: Env.theme.muted
        Accessible.ignored: true
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: String(badge.count)
        textFormat: Text.PlainText
        size: 12
        color: Env.theme.muted
        Accessible.ignored: true
    }
}
