import QtQuick
import Vusk.Kit

// A workflow status inside a history line: its icon and its name, coloured like a name but in the
// line's weight.
Row {
    id: status
    // The status record (name, kind, color, progress).
    property var state

    spacing: Kit.r(4)
    StatusIcon {
        anchors.verticalCenter: parent.verticalCenter
        status: status.state
        size: 12
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: status.state ? status.state.name : ""
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
        maximumLineCount: 1
    }
}
