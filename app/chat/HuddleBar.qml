import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Chat

// The channel's live huddle as a dark strip: who is in it, for how long, and a button to join
// or open it. Shown only while the channel has one.
Item {
    id: bar
    objectName: "huddleBar"
    property string channelId
    property string label
    readonly property alias logic: logic
    visible: logic.shown
    implicitHeight: visible ? strip.height + Kit.r(12) : 0

    CallLogic { id: logic; channelId: bar.channelId }

    // Made while the channel has a huddle: most never show one.
    Loader {
        id: strip
        active: logic.shown
        x: Kit.r(22)
        y: Kit.r(12)
        width: bar.width - 2 * Kit.r(22)
        sourceComponent: Rectangle {
            height: row.implicitHeight + 2 * Kit.r(10)
            radius: Kit.r(10)
            color: CallLook.window

            Row {
                id: row
                x: Kit.r(12)
                y: Kit.r(10)
                width: parent.width - 2 * Kit.r(12)
                spacing: Kit.r(12)
                Rectangle {
                    id: square
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(30)
                    height: Kit.r(30)
                    radius: Kit.r(8)
                    color: CallLook.talking
                    SvgIcon {
                        anchors.centerIn: parent
                        path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                        size: 16
                        weight: 2
                        color: "white"
                    }
                }
                Column {
                    id: titles
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(1)
                    // The texts give way to the chips and the button in a narrow window.
                    width: Math.max(0, Math.min(Math.max(barTitle.implicitWidth, barSubtitle.implicitWidth),
                                                row.width - square.width - chips.width - join.width - 4 * row.spacing))
                    VText {
                        id: barTitle
                        width: parent.width
                        elide: Text.ElideRight
                        objectName: "huddleTitle"
                        text: "Huddle in " + bar.label
                        size: 13
                        weight: Kit.semibold
                        color: "white"
                    }
                    VText {
                        id: barSubtitle
                        width: parent.width
                        elide: Text.ElideRight
                        objectName: "huddleSubtitle"
                        text: logic.subtitle
                        size: 12
                        color: CallLook.muted
                    }
                }
                Row {
                    id: chips
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: Kit.r(8)
                    spacing: -Kit.r(4)
                    Repeater {
                        model: logic.chips
                        Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "chip"
                            z: 10 - index
                            width: Kit.r(22) + 2 * Kit.r(2)
                            height: width
                            radius: Kit.r(8)
                            color: CallLook.window
                            Rectangle {
                                anchors.centerIn: parent
                                width: Kit.r(22)
                                height: width
                                radius: Kit.r(6)
                                color: modelData.color
                                VText {
                                    anchors.centerIn: parent
                                    text: modelData.initials
                                    size: 11
                                    weight: Font.Bold
                                    color: "white"
                                }
                            }
                        }
                    }
                }
                Item {
                    width: Math.max(0, row.width - square.width - titles.width - chips.width - join.width - 4 * row.spacing)
                    height: 1
                }
                Button {
                    id: join
                    objectName: "huddleJoin"
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    leftPadding: Kit.r(14)
                    rightPadding: Kit.r(14)
                    implicitHeight: Kit.r(30)
                    onClicked: logic.joinBar()
                    contentItem: VText {
                        text: logic.barButton
                        size: 13
                        weight: Kit.semibold
                        color: "white"
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle { radius: Kit.r(7); color: CallLook.talking }
                }
            }
        }
    }
}
