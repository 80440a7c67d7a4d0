import QtQuick
import Vusk.Kit
import Vusk.Calendar

// Which calendar holds the event (fixed for someone else's event) and how it shows the person.
Row {
    id: chips
    required property EventDraft draft
    spacing: Kit.r(6)

    PropertyButton {
        objectName: "calendarChip"
        visible: chips.draft.mine
        help: "Calendar"
        label: Row {
            spacing: Kit.r(6)
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(9)
                height: Kit.r(9)
                radius: Kit.r(2)
                color: CalendarInk.solid(chips.draft.calendar)
            }
            VText { anchors.verticalCenter: parent.verticalCenter; text: chips.draft.calendarLabel }
        }
        content: PropertyPicker {
            table: chips.draft.calendarTable
            onPick: id => chips.draft.pickCalendar(id)
            onDismiss: Env.closeFloating()
        }
    }
    ChipFace {
        objectName: "workspaceChip"
        visible: !chips.draft.mine
        label: chips.draft.workspaceName
        icon: Component {
            Rectangle {
                width: Kit.r(9)
                height: Kit.r(9)
                radius: Kit.r(2)
                color: CalendarInk.workspace
            }
        }
    }
    PropertyButton {
        objectName: "showAsChip"
        help: "Show me as"
        label: VText {
            text: chips.draft.showAsLabel
            color: chips.draft.busy || chips.draft.outOfOffice ? Env.theme.text : Env.theme.muted
        }
        content: PropertyPicker {
            table: chips.draft.showAsTable
            onPick: id => chips.draft.pickShowAs(id)
            onDismiss: Env.closeFloating()
        }
    }
}
