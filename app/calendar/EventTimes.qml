import QtQuick
import Vusk.Kit
import Vusk.Calendar

// The time row's chips: the day, then the start and end of a timed event or the last day of an
// all-day one, and the length. The three time chips open the same picker.
Row {
    id: timeRow
    required property EventDraft draft
    spacing: Kit.r(6)

    Component {
        id: timePicker
        DateTimePicker {
            day: timeRow.draft.value.day
            start: timeRow.draft.value.start
            end: timeRow.draft.value.end
            onDone: (day, start, end) => timeRow.draft.apply(day, start, end)
        }
    }

    PropertyButton {
        objectName: "dateChip"
        help: "Date"
        floating: true
        label: VText { text: timeRow.draft.dateLabel }
        content: timePicker
    }
    PropertyButton {
        objectName: "startChip"
        visible: !timeRow.draft.allDay
        help: "Start time"
        floating: true
        label: VText { text: timeRow.draft.startLabel }
        content: timePicker
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: "to"
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    PropertyButton {
        objectName: "endChip"
        visible: !timeRow.draft.allDay
        help: "End time"
        floating: true
        label: VText { text: timeRow.draft.endLabel }
        content: timePicker
    }
    PropertyButton {
        objectName: "lastDayChip"
        visible: timeRow.draft.allDay
        help: "Last day"
        floating: true
        label: VText { text: timeRow.draft.lastDayLabel }
        content: SingleDatePicker {
            current: timeRow.draft.lastDay
            label: "Last day"
            quick: []
            canClear: false
            typed: ""
            onPick: day => timeRow.draft.pickLastDay(day)
        }
    }
    VText {
        objectName: "lengthText"
        anchors.verticalCenter: parent.verticalCenter
        text: timeRow.draft.lengthText
        size: 12
        weight: Kit.regular
        color: Env.theme.muted
    }
}
