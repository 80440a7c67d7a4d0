import QtQuick
import Vusk.Kit

// One card of a set of exclusive options: a radio mark, the title and a muted explanation.
Rectangle {
    id: card
    property string title
    property string detail
    property bool selected: false
    signal pick()

    implicitWidth: Kit.r(12) * 2 + row.implicitWidth
    implicitHeight: Kit.r(10) * 2 + row.implicitHeight
    radius: Kit.r(10)
    color: selected ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.05) : "transparent"
    border.width: 1
    border.color: selected ? Env.theme.accent : Env.theme.hairline
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checked: selected

    Row {
        id: row
        x: Kit.r(12)
        y: Kit.r(10)
        width: card.width - 2 * Kit.r(12)
        spacing: Kit.r(10)
        Item {
            width: Kit.r(14)
            height: Kit.r(14) + Kit.r(2)
            Rectangle {
                objectName: "radio"
                y: Kit.r(2)
                width: Kit.r(14)
                height: Kit.r(14)
                radius: width / 2
                color: Env.theme.modalSurface
                border.width: card.selected ? 4 : 1
                border.color: card.selected ? Env.theme.accent : Env.theme.inputLine
            }
        }
        Column {
            width: row.width - Kit.r(14) - row.spacing
            spacing: Kit.r(2)
            VText {
                objectName: "title"
                width: parent.width
                text: card.title
                weight: Kit.semibold
                wrapMode: Text.Wrap
            }
            VText {
                objectName: "detail"
                width: parent.width
                text: card.detail
                size: 12
                color: Env.theme.muted
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * 1.2 + 2
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.pick()
    }
}
