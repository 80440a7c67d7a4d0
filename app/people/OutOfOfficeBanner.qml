import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText

// On a profile card: "Out of office" with the dates, and the member's note below when there is
// one, on the out-of-office fill.
Rectangle {
    id: banner
    objectName: "oooBanner"
    property string title
    property var ooo
    readonly property bool dark: Env.theme.isDark
    readonly property string note: ooo ? ooo.note : ""

    implicitHeight: row.implicitHeight + 2 * Kit.r(11)
    radius: Kit.r(8)
    color: dark ? Kit.alpha(Away.icon, 0.16) : Away.fill

    Row {
        id: row
        x: Kit.r(14)
        y: Kit.r(11)
        width: banner.width - 2 * Kit.r(14)
        spacing: Kit.r(10)
        SymbolIcon {
            y: Kit.r(2)
            name: "airplane"
            size: 12
            color: Away.icon
        }
        Column {
            width: row.width - x
            spacing: Kit.r(4)
            VText {
                objectName: "bannerTitle"
                width: parent.width
                text: banner.title
                size: 13
                weight: Kit.semibold
                color: Away.title
                wrapMode: Text.Wrap
            }
            RichText {
                objectName: "bannerNote"
                visible: banner.note.length > 0
                width: parent.width
                text: banner.note
                size: 13
                lineHeight: 19
                color: banner.dark ? Env.theme.text : "#3B2A20"
                selectable: false
            }
        }
    }
}
