import QtQuick
import Vusk.Kit
import Vusk.Calendar

// The time row's chips: the day, then the start and end of a timed event or the last day of an
// all-day one, and the length. The three time chips open the same picker.
Row {
    id: times
    required property EventDraft draft
    spacing: Kit.r(6)

    Component {
        id: timePicker
        DateTimePicker {
            day: times.draft.value.day
            start: times.draft.value.start
            end: times.draft.value.end
            onDone: (day, start, end) => times.draft.apply(day, start, end)
        }
    }

    PropertyButton {
        objectName: "dateChip"
        help: "Date"
        floating: true
        label: VText { text: times.draft.dateLabel }
        content: timePicker
    }
    PropertyButton {
        objectName: "startChip"
        visible: !times.draft.allDay
        help: "Start time"
        floating: true
        label: VText { text: times.draft.startLabel }
        content: timePicker
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: "to"
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    PropertyButton {
        objectName: "endChip"
        visible: !times.draft.allDay
        help: "End time"
        floating: true
        label: VText { text: times.draft.endLabel }
        content: timePicker
    }
    PropertyButton {
        objectName: "lastDayChip"
        visible: times.draft.allDay
        help: "Last day"
        floating: true
        label: VText { text: times.draft.lastDayLabel }
        content: SingleDatePicker {
            current: times.draft.lastDay
            label: "Last day"
            quick: []
            canClear: false
            typed: ""
            onPick: day => times.draft.pickLastDay(day)
        }
    }
    VText {
        objectName: "lengthText"
        anchors.verticalCenter: parent.verticalCenter
        text: times.draft.lengthText
        size: 12
        weight: Kit.regular
        color: Env.theme.muted
    }
}
