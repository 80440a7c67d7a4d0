import QtQuick
import Vusk.Kit
import Vusk.Calendar

// Which calendar holds the event (fixed for someone else's event) and how it shows the person.
Row {
    id: calendarRow
    required property EventDraft draft
    spacing: Kit.r(6)

    PropertyButton {
        objectName: "calendarChip"
        visible: calendarRow.draft.mine
        help: "Calendar"
        label: Row {
            spacing: Kit.r(6)
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(9)
                height: Kit.r(9)
                radius: Kit.r(2)
                color: CalendarLook.solid(calendarRow.draft.calendar)
            }
            VText { anchors.verticalCenter: parent.verticalCenter; text: calendarRow.draft.calendarLabel }
        }
        content: PropertyPicker {
            table: calendarRow.draft.calendarTable
            onPick: id => calendarRow.draft.pickCalendar(id)
            onDismiss: Env.closeFloating()
        }
    }
    ChipBody {
        objectName: "workspaceChip"
        visible: !calendarRow.draft.mine
        label: calendarRow.draft.workspaceName
        icon: Component {
            Rectangle {
                width: Kit.r(9)
                height: Kit.r(9)
                radius: Kit.r(2)
                color: CalendarLook.workspace
            }
        }
    }
    PropertyButton {
        objectName: "showAsChip"
        help: "Show me as"
        label: VText {
            text: calendarRow.draft.showAsLabel
            color: calendarRow.draft.busy || calendarRow.draft.outOfOffice ? Env.theme.text : Env.theme.muted
        }
        content: PropertyPicker {
            table: calendarRow.draft.showAsTable
            onPick: id => calendarRow.draft.pickShowAs(id)
            onDismiss: Env.closeFloating()
        }
    }
}
