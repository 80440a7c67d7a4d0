import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One item in a month cell: a dot and the title, with the start time before a timed item's
// title, drawn as one painted face. A click opens its card, or moves the card to it, or closes it. The grid holds the one
// card of the month and shows it at the bar that says the card is here.
BarFace {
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
    property bool wasOpen: false
    readonly property bool cardHere: AppModel.calendar.openEventId === itemId
        && (cardAt && cardAt.id === itemId ? cardAt.day === dayKey : leads)
    signal cardAsked(var at)
    signal cardPlaced(Item at, bool here)
    onCardHereChanged: cardPlaced(bar, cardHere)
    onPressed: wasOpen = closedByPress === itemId
    onClicked: {
        if (wasOpen) {
            AppModel.calendar.closeCard()
            return
        }
        cardAsked({ id: itemId, day: dayKey })
        AppModel.calendar.toggleCard(itemId)
    }
    Component.onCompleted: if (cardHere) cardPlaced(bar, true)

    objectName: "monthItem"
    height: Kit.r(18)
    corner: Kit.r(4)
    fillColor: allDay ? fill : "transparent"
    dotColor: dot
    dotSize: Kit.r(6)
    gap: Kit.r(5)
    timeText: allDay ? "" : time
    timeFont: look.timeFont
    timeColor: look.muted
    heading: label
    headingFont: look.titleFont
    headingColor: allDay ? ink : look.foreground
    opacity: pending ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: speech
}
