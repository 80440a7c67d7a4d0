import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One item in a month cell: a dot and the title, with the start time before a timed item's
// title. A click opens its card, or moves the card to it, or closes it. The grid holds the one
// card of the month and shows it at the bar that says the card is here.
Rectangle {
    id: bar
    required property string itemId
    required property bool allDay
    // Whether this is the grid's first bar of the item.
    required property bool leads
    required property color fill
    required property color ink
    required property color dot
    required property string time
    required property string label
    required property string speech
    required property bool pending
    // The grid's fonts and colours, read once for all its bars.
    property QtObject look
    property string dayKey
    // The bar a click asked the card of, {id, day}.
    property var cardAt: null
    // A press on the bar of the open card first closes the card as a press outside it; the
    // click then must not open it again.
    property string closedByPress
    readonly property bool cardHere: AppModel.calendar.openEventId === itemId
        && (cardAt && cardAt.id === itemId ? cardAt.day === dayKey : leads)
    signal cardAsked(var at)
    signal cardPlaced(Item at, bool here)
    onCardHereChanged: cardPlaced(bar, cardHere)
    Component.onCompleted: if (cardHere) cardPlaced(bar, true)

    objectName: "monthItem"
    height: Kit.r(18)
    radius: Kit.r(4)
    color: allDay ? fill : "transparent"
    opacity: pending ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: speech

    Rectangle {
        id: dotMark
        objectName: "dot"
        x: Kit.r(5)
        y: (bar.height - height) / 2
        width: Kit.r(6)
        height: Kit.r(6)
        radius: width / 2
        color: bar.dot
    }
    Text {
        id: timeText
        objectName: "time"
        textFormat: Text.PlainText
        font: bar.look.timeFont
        visible: !bar.allDay
        x: dotMark.x + dotMark.width + Kit.r(5)
        anchors.verticalCenter: parent.verticalCenter
        text: bar.time
        color: bar.look.muted
    }
    Text {
        objectName: "itemText"
        textFormat: Text.PlainText
        font: bar.look.titleFont
        x: bar.allDay ? timeText.x : timeText.x + timeText.implicitWidth + Kit.r(5)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, bar.width - Kit.r(5) - x)
        elide: Text.ElideRight
        maximumLineCount: 1
        text: bar.label
        color: bar.allDay ? bar.ink : bar.look.foreground
    }
    MouseArea {
        property bool wasOpen: false
        anchors.fill: parent
        onPressed: wasOpen = bar.closedByPress === bar.itemId
        onClicked: {
            if (wasOpen) {
                AppModel.calendar.closeCard()
                return
            }
            bar.cardAsked({ id: bar.itemId, day: bar.dayKey })
            AppModel.calendar.toggleCard(bar.itemId)
        }
    }
}
