import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// One all-day item in the lanes over the week and day grids: a marker by kind and the text, in
// the item's ink on its calendar's fill. A click opens its card, or moves the card, or closes it.
Rectangle {
    id: bar
    property var item
    readonly property var face: ItemBarFace.of(item, Env.theme.isDark)
    readonly property var calendar: AppModel.calendar

    objectName: "allDayBar"
    height: Kit.r(18)
    radius: Kit.r(4)
    color: face.background
    opacity: face.opacity
    Accessible.role: Accessible.Button
    Accessible.name: face.speech

    Row {
        x: Kit.r(6)
        width: bar.width - 2 * Kit.r(6)
        height: bar.height
        spacing: Kit.r(6)
        Item {
            objectName: "marker"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(9)
            height: Kit.r(9)
            Rectangle {
                readonly property bool diamond: bar.face.mark === "milestone"
                anchors.centerIn: parent
                width: diamond ? Kit.r(7) : parent.width
                height: width
                rotation: diamond ? 45 : 0
                radius: bar.face.mark === "task" ? width / 2 : diamond ? 0 : Kit.r(2)
                color: "transparent"
                border.width: bar.face.mark === "event" ? 1.3 : 1.4
                border.color: bar.face.markInk
            }
        }
        VText {
            objectName: "itemText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - x)
            elide: Text.ElideRight
            maximumLineCount: 1
            text: bar.face.text
            size: 11.5
            weight: Kit.semibold
            color: bar.face.ink
        }
    }
    // A press on the bar of its open card first closes the card as a press outside it; the
    // click then must not open it again.
    property bool closedByPress: false
    MouseArea {
        property bool wasOpen: false
        anchors.fill: parent
        onPressed: wasOpen = bar.closedByPress
        onClicked: wasOpen ? bar.calendar.closeCard() : bar.calendar.toggleCard(bar.item.id)
    }
    // Its card, made only while it is open: a crowded week shows dozens of bars.
    Loader {
        active: bar.calendar.openEventId === bar.item.id && bar.visible
        sourceComponent: FloatingPopover {
            id: popover
            anchorItem: bar
            card: Component { EventCard { opened: bar.item } }
            onDismissed: {
                bar.closedByPress = true
                Qt.callLater(() => bar.closedByPress = false)
                bar.calendar.dismissCard(bar.item.id)
            }
            Component.onCompleted: Qt.callLater(() => popover.presented = true)
        }
    }
}
