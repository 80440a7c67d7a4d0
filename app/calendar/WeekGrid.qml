import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The day and week grids: a header per shown day, the all-day lanes, and under a hairline the
// 24 hours in a scroll view that shows 08:00 at its top each time it appears. The grid stays
// while the mode is day or week, so a step keeps the scroll position.
Item {
    id: grid
    objectName: "weekGrid"
    readonly property CalendarState calendar: CalendarState
    readonly property real gutter: Kit.r(56)
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property color weekendTint: Env.theme.isDark ? Kit.alpha(Env.theme.text, 0.02)
                                                          : "#FAFBFC"
    readonly property alias cells: cells
    readonly property alias scroller: scroller

    WeekGridLogic {
        id: cells
        areaWidth: grid.width - grid.gutter
        scale: LayoutScale.value
        dark: Env.theme.isDark
    }

    // What every block is drawn with, read once for all of them.
    BlockLook {
        id: look
        titleFont: Qt.font({
            family: "Inter", weight: Kit.semibold,
            pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        timeFont: Qt.font({
            family: "Inter", weight: Kit.regular,
            pixelSize: Math.max(1, TextSize.fontSize(10.5, Env.textScale)) })
        busyBorder: grid.hairline
        corner: Kit.r(5)
        inset: Kit.r(7)
        lineTop: Kit.r(2)
        wrappedTop: Kit.r(5)
        gap: Kit.r(1)
    }

    // The block the open card stands at and the block under the pointer, as the columns tell.
    WeekSpots { id: spots }

    Item {
        id: headerRow
        objectName: "dayHeaders"
        width: grid.width
        height: Kit.r(52)
        VText {
            objectName: "zone"
            x: 0
            width: grid.gutter - Kit.r(8)
            y: headerRow.height - Kit.r(6) - height
            horizontalAlignment: Text.AlignRight
            text: CalendarText.offset
            size: 10.5
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
        Repeater {
            model: cells.headers
            delegate: Item {
                id: header
                required property int index
                required property date day
                required property string weekday
                required property int number
                required property bool today
                required property bool weekend
                required property string tooltip
                objectName: "dayHeader"
                x: grid.gutter + index * cells.columnWidth
                width: cells.columnWidth
                height: headerRow.height
                Accessible.role: Accessible.Button
                Accessible.name: tooltip
                Rectangle {
                    anchors.fill: parent
                    visible: header.weekend
                    color: grid.weekendTint
                }
                Row {
                    x: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(8)
                    VText {
                        objectName: "weekday"
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.weekday
                        size: 11
                        weight: Kit.semibold
                        color: header.today ? CalendarLook.mine : Env.theme.muted
                    }
                    Rectangle {
                        objectName: "number"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(Kit.r(28), number.implicitWidth)
                        height: Kit.r(28)
                        radius: height / 2
                        color: header.today ? CalendarLook.mine : "transparent"
                        VText {
                            id: number
                            anchors.centerIn: parent
                            text: header.number
                            size: 17
                            weight: Kit.semibold
                            color: header.today ? "white" : Env.theme.text
                        }
                    }
                }
                Rectangle {
                    width: Kit.r(1)
                    height: parent.height
                    color: grid.hairline
                }
                MouseArea {
                    id: headerArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: grid.calendar.showDay(header.day)
                }
                C.ToolTip.text: tooltip
                C.ToolTip.visible: headerArea.containsMouse
                C.ToolTip.delay: 600
            }
        }
        Rectangle {
            y: headerRow.height - height
            width: grid.width
            height: Kit.r(1)
            color: grid.hairline
        }
    }

    AllDayRow {
        id: allDay
        y: headerRow.height
        width: grid.width
        cells: cells
        gutter: grid.gutter
        hairline: grid.hairline
        weekendTint: grid.weekendTint
    }
    Rectangle {
        id: rule
        y: allDay.y + allDay.height
        width: grid.width
        height: Kit.r(1)
        color: grid.hairline
    }

    Flickable {
        id: scroller
        objectName: "timeScroller"
        y: rule.y + rule.height
        width: grid.width
        height: Math.max(0, grid.height - y)
        contentWidth: width
        contentHeight: 24 * cells.hour
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // 08:00 at the top the first time the grid has a height.
        property bool placed: false
        function place() {
            if (placed || height <= 0) return
            placed = true
            contentY = Math.max(0, Math.min(8 * cells.hour, 24 * cells.hour - height))
        }
        onHeightChanged: place()
        Component.onCompleted: place()
        // Shown again after the month: 08:00 at the top once more.
        onVisibleChanged: {
            placed = false
            place()
        }
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }

        TimeGrid {
            id: timeGrid
            width: scroller.width
            cells: cells
            spots: spots
            scroller: scroller
            weekendTint: grid.weekendTint
            hairline: grid.hairline
            look: look
        }
    }

    // The tooltip of the block under the pointer, one for all of them.
    Loader {
        active: spots.tipWanted
        sourceComponent: C.ToolTip {
            objectName: "blockTip"
            parent: spots.tip
            visible: spots.tip !== null && spots.tip.drag.x === 0 && spots.tip.drag.y === 0
            delay: 600
            text: spots.tip ? spots.tip.tooltip : ""
        }
    }

    // The open block's selection ring, behind its fill: one for all the blocks.
    Rectangle {
        objectName: "ring"
        parent: spots.card
        visible: parent !== null
        anchors.fill: parent
        anchors.margins: -Kit.r(2)
        z: -1
        radius: Kit.r(7)
        color: "transparent"
        border.width: Kit.r(4)
        border.color: spots.card ? Kit.alpha(spots.card.solid, 0.3) : "transparent"
    }

    // One card for all the blocks.
    Loader {
        // Not while the month hides the grid: the month shows its own card.
        active: spots.card !== null && grid.visible
        sourceComponent: FloatingPopover {
            id: popover
            objectName: "cardPopover"
            readonly property string itemId: spots.card ? spots.card.itemId : ""
            anchorItem: spots.card
            card: Component { EventCard { opened: grid.calendar.shownItem(popover.itemId) } }
            onDismissed: {
                spots.closedByPress = itemId
                Qt.callLater(() => spots.closedByPress = "")
                grid.calendar.dismissCard(itemId)
            }
            // Qt 6.4 declares Qt.callLater as a QJSValue property rather than a method: its
            // linter's warning on the call is false.
            Component.onCompleted: Qt.callLater(() => popover.presented = true) // qmllint disable type
        }
    }
}
