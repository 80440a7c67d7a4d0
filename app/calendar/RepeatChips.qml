import QtQuick
import Vusk.Kit
import Vusk.Calendar

// How the event repeats and, for a repeating one, its last day.
Row {
    id: repeatRow
    required property EventDraft draft
    spacing: Kit.r(6)

    PropertyButton {
        objectName: "repeatChip"
        help: "Repeat"
        label: VText { text: repeatRow.draft.repeatLabel }
        content: PropertyPicker {
            table: repeatRow.draft.repeatTable
            onPick: id => repeatRow.draft.pickRepeat(id)
            onDismiss: Env.closeFloating()
        }
    }
    VText {
        visible: repeatRow.draft.repeats
        anchors.verticalCenter: parent.verticalCenter
        text: "until"
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    PropertyButton {
        objectName: "untilChip"
        visible: repeatRow.draft.repeats
        help: "Last time it repeats"
        floating: true
        label: VText {
            text: repeatRow.draft.untilLabel
            color: repeatRow.draft.untilSet ? Env.theme.text : Env.theme.muted
        }
        content: SingleDatePicker {
            current: repeatRow.draft.repeatUntil
            label: "Repeats until"
            quick: []
            canClear: true
            typed: ""
            onPick: day => repeatRow.draft.pickUntil(day)
        }
    }
}
