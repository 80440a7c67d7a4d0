import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Projects

// The strip under the timeline: what the marks mean, and the zoom scale's switch.
Item {
    id: legend
    objectName: "timelineLegend"
    property TimelineLogic timeline
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    height: Kit.r(40)
    Env.fontSize: 12
    Env.foreground: Env.theme.muted

    Rectangle {
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(legend.hairline, legend.hairline.a * 0.7)
    }
    Row {
        x: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(20)
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(13) + Kit.r(9)
                height: Kit.r(10)
                Rectangle {
                    anchors.fill: parent
                    radius: Kit.r(3)
                    color: Kit.alpha(Env.theme.accent, 0.2)
                }
                Item {
                    width: Kit.r(13)
                    height: parent.height
                    clip: true
                    Rectangle {
                        width: Kit.r(13) + Kit.r(9)
                        height: parent.height
                        radius: Kit.r(3)
                        color: Env.theme.accent
                    }
                }
            }
            VText { anchors.verticalCenter: parent.verticalCenter; text: "Done so far"; textFormat: Text.PlainText }
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(9)
                height: width
                Rectangle {
                    anchors.fill: parent
                    radius: Kit.r(2)
                    rotation: 45
                    color: Env.theme.text
                }
            }
            VText { anchors.verticalCenter: parent.verticalCenter; text: "Milestone"; textFormat: Text.PlainText }
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            Repeater {
                model: [Pace.stalledDot, Pace.slippingDot, Pace.steadyDot]
                delegate: Rectangle {
                    required property color modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(8)
                    height: width
                    radius: width / 2
                    color: modelData
                }
            }
            VText { anchors.verticalCenter: parent.verticalCenter; text: "Health"; textFormat: Text.PlainText }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(4)
        Repeater {
            model: ["Weeks", "Months", "Quarters"]
            delegate: Rectangle {
                id: button
                required property string modelData
                required property int index
                readonly property bool selected: legend.timeline && legend.timeline.scale === index
                objectName: "scale" + modelData
                width: label.implicitWidth + 2 * Kit.r(8)
                height: Kit.r(24)
                radius: Kit.r(6)
                color: Env.theme.window
                border.width: 1
                border.color: selected ? Env.theme.text : legend.hairline
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: selected
                VText {
                    id: label
                    anchors.centerIn: parent
                    text: button.modelData
                    textFormat: Text.PlainText
                    weight: button.selected ? Kit.semibold : Kit.regular
                    color: Env.theme.text
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (legend.timeline) legend.timeline.scale = button.index
                }
            }
        }
    }
}
