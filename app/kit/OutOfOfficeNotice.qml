import QtQuick
import Vusk.Kit

// The notice above a direct conversation's composer: the member's first name with the period in
// semibold, then their note and, while it applies, the paused-notifications reminder.
Rectangle {
    id: notice
    property var member
    property var ooo
    readonly property bool dark: Env.theme.isDark
    readonly property color ink: dark ? Env.theme.text : "#3B2A20"

    implicitHeight: row.implicitHeight + 2 * Kit.r(10)
    radius: Kit.r(8)
    color: dark ? Kit.alpha(Away.icon, 0.16) : Away.fill

    Row {
        id: row
        x: Kit.r(14)
        y: Kit.r(10)
        width: notice.width - 2 * Kit.r(14)
        spacing: Kit.r(10)
        SymbolIcon {
            y: Kit.r(3)
            name: "airplane"
            size: 11
            color: Away.icon
        }
        VText {
            objectName: "oooText"
            width: row.width - x
            size: 13
            lineHeight: 19
            lineHeightMode: Text.FixedHeight
            wrapMode: Text.Wrap
            color: notice.ink
            textFormat: Text.StyledText
            text: "<b>" + Away.escaped(Away.lead(notice.member, notice.ooo)) + "</b> "
                  + Away.escaped(Away.notePlain(notice.ooo))
        }
    }
}
