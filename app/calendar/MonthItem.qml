import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One item in a month cell: a dot and the title, with the start time before a timed item's
// title, drawn as one painted face. A click opens its card, or moves the card to it, or closes
// it. The grid holds the one card of the month and shows it at the bar that says the card is
// here.
MonthBarFace {
    id: bar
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

    // Read through the grid's weeks: a button named as it is spoken.
    objectName: "monthItem"
}
