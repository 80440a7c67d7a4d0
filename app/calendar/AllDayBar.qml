import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One all-day item in the lanes over the week and day grids, a painted face: a marker by kind and
// the text, in the item's ink on its calendar's fill. A click opens its card, or moves the card,
// or closes it.
LaneBarFace {
    id: bar
    // The item's id; its face, as the item's bar face gives it for the theme.
    property string itemId
    readonly property var calendar: AppModel.calendar

    objectName: "allDayBar"
    height: Kit.r(18)
    opacity: face.opacity
    Accessible.role: Accessible.Button
    Accessible.name: face.speech
    font: Qt.font({ family: "Inter", weight: Kit.semibold,
                    pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
    corner: Kit.r(4)
    inset: Kit.r(6)
    markSize: Kit.r(9)
    diamondSize: Kit.r(7)
    markCorner: Kit.r(2)

    // A press on the bar of its open card first closes the card as a press outside it; the
    // click then must not open it again.
    property bool closedByPress: false
    property bool wasOpen: false
    onPressed: wasOpen = closedByPress
    onClicked: wasOpen ? calendar.closeCard() : calendar.toggleCard(itemId)
    // Its card, made only while it is open: a crowded week shows dozens of bars.
    Loader {
        active: bar.calendar.openEventId === bar.itemId && bar.visible
        sourceComponent: FloatingPopover {
            id: popover
            anchorItem: bar
            card: Component { EventCard { opened: bar.calendar.shownItem(bar.itemId) } }
            onDismissed: {
                bar.closedByPress = true
                Qt.callLater(() => bar.closedByPress = false)
                bar.calendar.dismissCard(bar.itemId)
            }
            Component.onCompleted: Qt.callLater(() => popover.presented = true)
        }
    }
}
