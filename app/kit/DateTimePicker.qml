import QtQuick
import Vusk.Kit

// The card that sets an event's day and times, or marks it all-day. It works on its own copy and
// reports through `done` (start and end undefined for all day) only when "Done" is pressed, or on
// Return outside a time field.
PopoverCard {
    id: picker
    property string day
    property var start
    property var end
    property var busy: ({})
    readonly property alias logic: logic
    readonly property alias times: times
    signal done(string day, var start, var end)

    cardWidth: 540
    focus: true
    Keys.onReturnPressed: logic.done()
    Keys.onEnterPressed: logic.done()

    DateTimePickerLogic {
        id: logic
        onPicked: (day, start, end) => picker.done(day, start, end)
        onCloseRequested: picker.Env.closeFloating()
    }
    Component.onCompleted: {
        logic.load(day, start, end, busy)
        times.positionViewAtIndex(logic.firstRow, ListView.Beginning)
        if (logic.allDay) picker.forceActiveFocus()
        else startBox.input.forceActiveFocus()
    }

    Item {
        objectName: "header"
        width: parent.width
        height: Kit.r(32) + 2 * Kit.r(12)
        Row {
            x: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            TimeBox { objectName: "dayBox"; text: logic.dayText; enabled: false }
            TimeBox {
                id: startBox
                objectName: "startBox"
                visible: !logic.allDay
                text: logic.field === 0 ? logic.typed : logic.startText
                editing: logic.field === 0
                active: editing
                onClicked: { logic.editField(0); startBox.input.forceActiveFocus() }
                onEdited: (text) => logic.typed = text
                onSubmitted: logic.submitTyped()
            }
            VText {
                visible: !logic.allDay
                anchors.verticalCenter: parent.verticalCenter
                text: "to"
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            TimeBox {
                id: endBox
                objectName: "endBox"
                visible: !logic.allDay
                text: logic.field === 1 ? logic.typed : logic.endText
                editing: logic.field === 1
                active: editing
                onClicked: { logic.editField(1); endBox.input.forceActiveFocus() }
                onEdited: (text) => logic.typed = text
                onSubmitted: logic.submitTyped()
            }
            VText {
                objectName: "duration"
                visible: !logic.allDay
                anchors.verticalCenter: parent.verticalCenter
                text: logic.durationText
                color: Env.theme.muted
            }
        }
        ModalSwitch {
            objectName: "allDay"
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
            text: "All day"
            Env.foreground: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
            checked: logic.allDay
            onToggled: logic.allDay = checked
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
        }
    }
    Row {
        objectName: "middle"
        width: parent.width
        Item {
            width: monthGrid.width + 2 * Kit.r(16)
            height: monthGrid.height + Kit.r(10) + Kit.r(12)
            MonthGrid {
                id: monthGrid
                x: Kit.r(16)
                y: Kit.r(10)
                model: logic.grid
                onMove: (months) => logic.move(months)
                onPick: (day) => logic.pickText(day)
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
            }
        }
        ListView {
            id: times
            objectName: "times"
            width: picker.width - monthGrid.width - 2 * Kit.r(16)
            height: Kit.r(268)
            clip: true
            topMargin: Kit.r(8)
            bottomMargin: Kit.r(8)
            boundsBehavior: Flickable.StopAtBounds
            opacity: logic.allDay ? 0.35 : 1
            enabled: !logic.allDay
            model: logic.times
            delegate: TimeRow {
                x: Kit.r(6)
                width: ListView.view.width - 2 * Kit.r(6)
                onPick: (minutes) => logic.set(minutes)
            }
        }
    }
    Item {
        width: parent.width
        height: footer.height
        PickerFooter {
            id: footer
            hint: "Type a time, like 10:15"
            PickerButton {
                objectName: "done"
                text: "Done"
                onClicked: logic.done()
            }
        }
        Row {
            objectName: "zone"
            x: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            PickerIcon { glyph: "globe"; size: 14; anchors.verticalCenter: parent.verticalCenter }
            VText { objectName: "zoneText"; text: logic.zoneText; color: Env.theme.muted }
        }
    }
}
