import QtQuick
import Vusk.Kit

// A due day: the calendar symbol and the day's short text, in the slipping colour when overdue.
Row {
    id: chip
    property string due
    property bool overdue: false
    property real size: 11
    readonly property color tint: overdue ? Pace.slippingText
                                          : size > 11 ? Env.theme.text : Env.theme.muted
    spacing: Kit.r(5)
    Accessible.role: Accessible.StaticText
    Accessible.name: TaskMarks.dueSpoken(due, overdue)
    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "calendar"
        size: chip.size
        color: chip.tint
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: TaskMarks.dueShort(chip.due)
        size: chip.size
        color: chip.tint
    }
}
