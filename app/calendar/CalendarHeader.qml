import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The calendar's header bar: the period's name, the week badge, the steps, Today, the mode
// switch and New event, over a hairline.
Item {
    id: header
    readonly property CalendarState calendar: CalendarState
    readonly property bool dark: Env.theme.isDark

    implicitHeight: row.implicitHeight + 2 * Kit.r(14)

    RowLayout {
        id: row
        x: Kit.r(28)
        y: Kit.r(14)
        width: header.width - 2 * Kit.r(28)
        spacing: Kit.r(10)

        VText {
            objectName: "title"
            text: header.calendar.title
            size: 18
            weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            objectName: "weekBadge"
            visible: header.calendar.mode === 1
            implicitWidth: badge.implicitWidth + 2 * Kit.r(6)
            implicitHeight: Kit.r(20)
            radius: Kit.r(5)
            color: Kit.alpha(Env.theme.text, header.dark ? 0.08 : 0.05)
            VText {
                id: badge
                objectName: "weekText"
                anchors.centerIn: parent
                text: "W" + header.calendar.weekNumber
                size: 11
                weight: Kit.semibold
                color: Env.theme.muted
            }
        }
        Row {
            Layout.leftMargin: Kit.r(6)
            spacing: Kit.r(2)
            CalendarStepButton {
                objectName: "previous"
                symbol: "chevron.left"
                help: "Previous " + header.calendar.modeWord
                onAction: header.calendar.step(-1)
            }
            CalendarStepButton {
                objectName: "next"
                symbol: "chevron.right"
                help: "Next " + header.calendar.modeWord
                onAction: header.calendar.step(1)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: Kit.r(12)
        }
        QuietButton {
            objectName: "today"
            text: "Today"
            C.ToolTip.visible: hovered
            C.ToolTip.text: "Go to today"
            C.ToolTip.delay: 600
            onClicked: header.calendar.goToday()
        }
        ModalSegments {
            id: modes
            objectName: "modes"
            options: [{ value: 0, title: "Day" }, { value: 1, title: "Week" }, { value: 2, title: "Month" }]
            selection: header.calendar.mode
            onPicked: (value) => {
                header.calendar.setMode(value)
                modes.selection = Qt.binding(() => header.calendar.mode)
            }
        }
        PrimaryButton {
            id: newEvent
            objectName: "newEvent"
            visible: header.calendar.canCreate
            C.ToolTip.visible: hovered
            C.ToolTip.text: "New event (Ctrl+N)"
            C.ToolTip.delay: 600
            leftPadding: Kit.r(12)
            rightPadding: Kit.r(12)
            // The title carries no id: an id under a deferred property would make the item at once.
            contentItem: Row {
                spacing: Kit.r(6)
                height: Math.max(Kit.r(18), children[1].implicitHeight)
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    size: 12
                    color: Env.theme.onAccent
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "New event"
                    size: 13
                    weight: Kit.semibold
                    color: Env.theme.onAccent
                }
            }
            onClicked: header.calendar.newEventHere()
        }
    }
    Rectangle {
        objectName: "hairline"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, header.dark ? 0.14 : 0.09)
    }
}
