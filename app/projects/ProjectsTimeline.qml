import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The timeline layout: one list of lines, each a fixed name cell beside its chart cell; only the
// chart cells, the month strip and the grid move sideways, all by the one `chartX` that the
// horizontal bar and the sideways wheel drive. On appear and on every scale change the chart is scrolled so that today
// stands about 150 points from its left edge. Marks are built for the window on screen only.
Item {
    id: timeline
    objectName: "projectsTimeline"
    property OverviewLogic overview
    readonly property alias model: tm
    readonly property int step: tm.step(tm.scale, LayoutScale.value)
    readonly property real chartWidth: step * tm.rangeDays
    readonly property int namesWidth: Kit.r(260)
    readonly property real viewWidth: Math.max(1, width - namesWidth)
    readonly property real maxX: Math.max(0, chartWidth - viewWidth)
    // Where the chart is scrolled to, in points from its start; kept as points so that new data
    // does not move it.
    property real scrollX: 0
    readonly property real chartX: Math.max(0, Math.min(scrollX, maxX))
    readonly property real todayX: tm.todayDay * step
    readonly property int pageDays: Math.max(1, Math.ceil(viewWidth / step))
    readonly property int page: Math.floor(chartX / step / pageDays)
    readonly property var marks: tm.marks((page - 1) * pageDays, Math.min((page + 2) * pageDays, tm.rangeDays), tm.scale)
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    // The chart's top and its visible height in the list's coordinates.
    readonly property real chartTop: list.headerItem ? list.headerItem.y - list.contentY : 0
    readonly property real shownTop: Math.max(0, chartTop)
    readonly property real shownHeight: Math.max(0, Math.min(list.height, chartTop + list.contentHeight) - shownTop)
    Env.fontSize: 13
    Env.fontWeight: Kit.regular

    function scrollToToday() {
        scrollX = Math.min(Math.max(todayX - Kit.r(150), 0), maxX)
    }

    TimelineLogic {
        id: tm
        overview: timeline.overview
        // Qt 6.4's type file declares Qt.callLater a property: its lint is wrong to flag the call.
        onScaleChanged: Qt.callLater(timeline.scrollToToday) // qmllint disable type
    }
    // Qt 6.4's type file declares Qt.callLater a property: its lint is wrong to flag the call.
    Component.onCompleted: Qt.callLater(timeline.scrollToToday) // qmllint disable type

    Item {
        id: body
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: hbar.top

        Item {
            objectName: "grid"
            x: timeline.namesWidth
            y: timeline.shownTop
            width: timeline.viewWidth
            height: timeline.shownHeight
            clip: true
            Repeater {
                model: timeline.marks.grid
                delegate: Rectangle {
                    required property real modelData
                    x: modelData * timeline.step - timeline.chartX
                    width: 1
                    height: parent.height
                    color: Kit.alpha(timeline.hairline, timeline.hairline.a * 0.45)
                }
            }
        }

        ListView {
            id: list
            objectName: "lines"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: tm.lines
            C.ScrollBar.vertical: C.ScrollBar {}
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const dx = event.angleDelta.x !== 0 ? event.angleDelta.x
                             : (event.modifiers & Qt.ShiftModifier) ? event.angleDelta.y : 0
                    if (dx === 0 || timeline.chartWidth <= 0) {
                        event.accepted = false
                        return
                    }
                    timeline.scrollX = Math.max(0, Math.min(timeline.chartX - dx, timeline.maxX))
                }
            }

            header: Item {
                objectName: "timelineHeader"
                width: list.width
                height: Kit.r(30)
                VText {
                    x: Kit.r(28)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Project"
                    textFormat: Text.PlainText
                    size: 12
                    color: Env.theme.muted
                }
                Rectangle {
                    x: timeline.namesWidth - Kit.r(1)
                    width: Kit.r(1)
                    height: parent.height
                    color: timeline.hairline
                }
                Item {
                    objectName: "monthStrip"
                    x: timeline.namesWidth
                    width: timeline.viewWidth
                    height: parent.height
                    clip: true
                    Item {
                        x: -timeline.chartX
                        height: parent.height
                        Repeater {
                            model: timeline.marks.months
                            delegate: Row {
                                required property var modelData
                                x: modelData.day * timeline.step
                                height: Kit.r(30)
                                Rectangle {
                                    width: Kit.r(1)
                                    height: Kit.r(30)
                                    color: timeline.hairline
                                }
                                VText {
                                    objectName: "monthLabel"
                                    leftPadding: Kit.r(8)
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    size: 12
                                    weight: Kit.semibold
                                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                                }
                            }
                        }
                        Repeater {
                            model: timeline.marks.weeks
                            delegate: VText {
                                required property var modelData
                                objectName: "weekNumber"
                                x: modelData.day * timeline.step + Kit.r(4)
                                y: Kit.r(8)
                                height: Kit.r(30)
                                verticalAlignment: Text.AlignVCenter
                                text: modelData.label
                                textFormat: Text.PlainText
                                size: 11
                                color: Kit.alpha(Env.theme.muted, 0.68)
                            }
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Kit.r(1)
                        color: timeline.hairline
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: timeline.namesWidth
                    height: Kit.r(1)
                    color: timeline.hairline
                }
            }

            delegate: Item {
                id: line
                required property var model
                objectName: "line"
                width: list.width
                height: model.group ? Kit.r(32) : Kit.r(44)
                Item {
                    x: timeline.namesWidth
                    width: timeline.viewWidth
                    height: parent.height
                    clip: true
                    Rectangle {
                        visible: line.model.group
                        anchors.fill: parent
                        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.05 : 0.03)
                    }
                    TimelineChart {
                        x: -timeline.chartX
                        width: timeline.chartWidth
                        line: line.model
                        step: timeline.step
                        todayX: timeline.todayX
                        timelineLogic: tm
                        shownFrom: timeline.chartX
                        shownTo: timeline.chartX + timeline.viewWidth
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Kit.r(1)
                        color: Kit.alpha(timeline.hairline, timeline.hairline.a * (line.model.group ? 0.7 : 0.5))
                    }
                }
                // Above the chart cell, on the window's colour: nothing drawn past the clip shows.
                Rectangle {
                    width: timeline.namesWidth
                    height: parent.height
                    color: Env.theme.window
                    TimelineNames {
                        width: parent.width
                        line: line.model
                    }
                    Rectangle {
                        x: parent.width - Kit.r(1)
                        width: Kit.r(1)
                        height: parent.height
                        color: timeline.hairline
                    }
                }
            }
        }

        Item {
            x: timeline.namesWidth
            y: timeline.shownTop
            width: timeline.viewWidth
            height: timeline.shownHeight
            clip: true
            Rectangle {
                objectName: "todayLine"
                x: timeline.todayX - timeline.chartX
                width: Kit.r(2)
                height: parent.height
                color: Pace.stalledDot
            }
            Rectangle {
                objectName: "todayPill"
                x: timeline.todayX - Kit.r(22) - timeline.chartX
                y: timeline.chartTop + Kit.r(2) - timeline.shownTop
                width: pill.implicitWidth + 2 * Kit.r(6)
                height: Kit.r(18)
                radius: Kit.r(4)
                color: Pace.stalledDot
                VText {
                    id: pill
                    anchors.centerIn: parent
                    text: tm.todayText
                    textFormat: Text.PlainText
                    size: 11
                    weight: Kit.semibold
                    color: "white"
                }
            }
            Item {
                objectName: "leadIn"
                x: Math.max(timeline.todayX - Kit.r(150), 0) - timeline.chartX
                width: 1
                height: 1
            }
        }
    }

    C.ScrollBar {
        id: hbar
        objectName: "chartScroll"
        x: timeline.namesWidth
        width: timeline.viewWidth
        anchors.bottom: legend.top
        orientation: Qt.Horizontal
        size: timeline.chartWidth > 0 ? Math.min(1, timeline.viewWidth / timeline.chartWidth) : 1
        position: timeline.chartWidth > 0 ? timeline.chartX / timeline.chartWidth : 0
        onPositionChanged: {
            const x = position * timeline.chartWidth
            if (Math.abs(x - timeline.chartX) > 0.5) timeline.scrollX = x
        }
        policy: size < 1 ? C.ScrollBar.AlwaysOn : C.ScrollBar.AlwaysOff
    }

    TimelineLegend {
        id: legend
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        timeline: tm
    }
}
