import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The small month at the top of the calendar's sidebar. Its arrows browse its own month; it
// returns to the calendar's month on each showing and whenever the calendar's day changes. The
// week rows holding the shown days are tinted; a click moves the calendar to the day.
Column {
    id: mini
    objectName: "miniMonth"
    readonly property alias model: months
    readonly property color muted: Kit.alpha(Env.theme.sidebarText, 0.62)
    readonly property real inner: width - leftPadding - rightPadding
    readonly property real cellWidth: inner / 7

    leftPadding: Kit.r(2)
    rightPadding: Kit.r(2)
    spacing: Kit.r(2)

    MiniMonthLogic { id: months }
    Component.onCompleted: months.show()

    component Arrow: C.AbstractButton {
        id: arrow
        property string symbol
        property string help
        width: Kit.r(20)
        height: Kit.r(20)
        hoverEnabled: true
        Accessible.name: help
        C.ToolTip.text: help
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 600
        background: Item {}
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: arrow.symbol
                size: 10
                color: mini.muted
            }
        }
    }

    Item {
        width: mini.inner
        height: Math.max(title.implicitHeight, Kit.r(20)) + Kit.r(6)
        VText {
            id: title
            objectName: "miniTitle"
            x: Kit.r(6)
            y: (parent.height - Kit.r(6) - height) / 2
            text: months.title
            size: 13
            weight: Kit.semibold
        }
        Row {
            anchors.right: parent.right
            y: (parent.height - Kit.r(6) - height) / 2
            spacing: Kit.r(2)
            Arrow { objectName: "previousMonth"; symbol: "chevron.left"; help: "Previous month"; onClicked: months.browse(-1) }
            Arrow { objectName: "nextMonth"; symbol: "chevron.right"; help: "Next month"; onClicked: months.browse(1) }
        }
    }
    Row {
        Repeater {
            model: ["M", "T", "W", "T", "F", "S", "S"]
            delegate: Item {
                required property string modelData
                width: mini.cellWidth
                height: Kit.r(20)
                VText {
                    anchors.centerIn: parent
                    text: parent.modelData
                    size: 10.5
                    weight: Kit.semibold
                    color: mini.muted
                }
            }
        }
    }
    Item {
        id: weeks
        readonly property real rowHeight: Kit.r(28)
        width: mini.inner
        height: 6 * rowHeight + 5 * mini.spacing
        Repeater {
            model: 6
            delegate: Rectangle {
                required property int index
                objectName: "weekTint"
                y: index * (weeks.rowHeight + mini.spacing)
                width: weeks.width
                height: weeks.rowHeight
                radius: Kit.r(13)
                color: months.tinted[index] ? Env.theme.sidebarActive : "transparent"
            }
        }
        // Each day is a painted face that is its own button: a grid of buttons with a circle
        // and a text each was most of the sidebar's first frame.
        MiniMonthLook {
            id: miniLook
            font: Qt.font({ family: "Inter", weight: Kit.medium,
                            pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
            todayFont: Qt.font({ family: "Inter", weight: Font.Bold,
                                 pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
            ink: Env.theme.sidebarText
            outsideInk: Kit.alpha(Env.theme.sidebarText, 0.434)
            circle: Kit.r(24)
        }
        Repeater {
            objectName: "miniDays"
            model: months.cells
            delegate: MiniDayItem {
                required property int index
                required property string day
                required property string label
                objectName: "miniDay"
                x: (index % 7) * mini.cellWidth
                y: Math.floor(index / 7) * (weeks.rowHeight + mini.spacing)
                width: mini.cellWidth
                height: weeks.rowHeight
                look: miniLook
                Accessible.role: Accessible.Button
                Accessible.name: label
                onClicked: months.pick(day)
            }
        }
    }
}
