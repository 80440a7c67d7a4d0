import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One item in a month cell: a dot and the title, with the start time before a timed item's
// title. A click opens its card, or moves the card to it, or closes it.
Rectangle {
    id: bar
    property var item
    // Whether this is the grid's first bar of the item, and which bar a click asked the card of.
    property bool leads: true
    property string dayKey
    property var cardAt: null
    readonly property bool cardHere: calendar.openEventId === item.id
        && (cardAt && cardAt.id === item.id ? cardAt.day === dayKey : leads)
    signal cardAsked(var at)
    readonly property var face: ItemBarFace.of(item, Env.theme.isDark)
    readonly property var calendar: AppModel.calendar

    objectName: "monthItem"
    height: Kit.r(18)
    radius: Kit.r(4)
    color: item.allDay ? face.background : "transparent"
    opacity: face.opacity
    Accessible.role: Accessible.Button
    Accessible.name: face.speech

    Row {
        x: Kit.r(5)
        width: bar.width - 2 * Kit.r(5)
        height: bar.height
        spacing: Kit.r(5)
        Rectangle {
            objectName: "dot"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(6)
            height: Kit.r(6)
            radius: width / 2
            color: bar.face.dot
        }
        VText {
            objectName: "time"
            visible: !bar.item.allDay
            anchors.verticalCenter: parent.verticalCenter
            text: bar.face.time
            size: 11.5
            color: Env.theme.muted
        }
        VText {
            objectName: "itemText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - x)
            elide: Text.ElideRight
            maximumLineCount: 1
            text: bar.item.allDay ? bar.face.text : bar.face.title
            size: 11.5
            weight: Kit.semibold
            color: bar.item.allDay ? bar.face.ink : Env.foreground
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            bar.cardAsked({ id: bar.item.id, day: bar.dayKey })
            bar.calendar.toggleCard(bar.item.id)
        }
    }
    // Made only for the open card: a popover for each of a month's bars would cost its first
    // frame dearly.
    Loader {
        active: bar.cardHere
        sourceComponent: FloatingPopover {
            id: popover
            objectName: "cardPopover"
            anchorItem: bar
            card: Component { EventCard { opened: bar.item } }
            onDismissed: bar.calendar.dismissCard(bar.item.id)
            // Presented once it stands in the window.
            Component.onCompleted: Qt.callLater(() => popover.presented = true)
        }
    }
}
