import QtQuick
import Vusk.Kit
import Vusk.Calendar

// Whether the guests are free in the event's window; nothing without guests, once saved, or when
// their calendars could not be read.
Row {
    id: busyLine
    required property EventDraft draft
    objectName: "freeBusyLine"
    visible: draft.lineShown
    spacing: Kit.r(6)

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: Kit.r(6)
        height: Kit.r(6)
        radius: width / 2
        color: busyLine.draft.lineBusy ? Pace.slippingDot : Pace.steadyDot
    }
    VText {
        objectName: "lineText"
        anchors.verticalCenter: parent.verticalCenter
        text: busyLine.draft.lineText
        size: 12
        weight: Kit.regular
        color: busyLine.draft.lineBusy ? Pace.slippingText : Pace.steadyText
    }
}
