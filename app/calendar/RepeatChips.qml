import QtQuick
import Vusk.Kit
import Vusk.Calendar

// How the event repeats and, for a repeating one, its last day.
Row {
    id: chips
    required property EventDraft draft
    spacing: Kit.r(6)

    PropertyButton {
        objectName: "repeatChip"
        help: "Repeat"
        label: VText { text: chips.draft.repeatLabel }
        content: PropertyPicker {
            table: chips.draft.repeatTable
            onPick: id => chips.draft.pickRepeat(id)
            onDismiss: Env.closeFloating()
        }
    }
    VText {
        visible: chips.draft.repeats
        anchors.verticalCenter: parent.verticalCenter
        text: "until"
        color: Kit.alpha(Env.theme.muted, 0.68)
    }
    PropertyButton {
        objectName: "untilChip"
        visible: chips.draft.repeats
        help: "Last time it repeats"
        floating: true
        label: VText {
            text: chips.draft.untilLabel
            color: chips.draft.untilSet ? Env.theme.text : Env.theme.muted
        }
        content: SingleDatePicker {
            current: chips.draft.repeatUntil
            label: "Repeats until"
            quick: []
            canClear: true
            typed: ""
            onPick: day => chips.draft.pickUntil(day)
        }
    }
}
