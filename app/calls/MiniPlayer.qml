import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Calls

// The floating stand-in for the call window: a huddle's people or a meeting's speaker, the
// running time and the call's controls. Dragged by its background.
Window {
    id: root
    required property CallsState calls
    readonly property CallSession session: calls ? calls.session : null
    readonly property bool meeting: !!session && session.kind === "meeting"
    readonly property string meName: calls ? calls.myName() : "You"
    property double now: Date.now()

    width: content.implicitWidth
    height: content.implicitHeight
    color: "transparent"

    Timer {
        interval: 1000
        repeat: true
        running: root.visible && !!root.session
        onTriggered: root.now = Date.now()
    }

    Rectangle {
        id: content
        objectName: "miniContent"
        implicitWidth: !root.session ? 0 : Kit.r(root.meeting ? 340 : 320)
        implicitHeight: !root.session ? 0 : (root.meeting ? meetingLayout.implicitHeight : huddleLayout.implicitHeight)
        width: implicitWidth
        height: implicitHeight
        radius: Kit.r(14)
        color: CallLook.window
        clip: true

        DragHandler {
            target: null
            onActiveChanged: if (active) root.startSystemMove()
        }

        Column {
            id: huddleLayout
            objectName: "miniHuddle"
            visible: !!root.session && !root.meeting
            width: parent.width

            Item {
                width: parent.width
                height: Kit.r(40)
                Row {
                    x: Kit.r(12)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(8)
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: Kit.r(8); height: width; radius: width / 2; color: CallLook.talking }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.session ? root.session.heading : ""
                        size: 13
                        weight: Kit.semibold
                        color: "white"
                    }
                    VText {
                        objectName: "miniElapsed"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.session ? CallRules.elapsed(root.session.joinedAtMs, root.now) : ""
                        size: 13
                        color: CallLook.muted
                    }
                }
                AbstractButton {
                    objectName: "miniExpand"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(12)
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: Kit.r(28)
                    implicitHeight: Kit.r(28)
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: "Open call window Ctrl+Shift+F"
                    Accessible.name: ToolTip.text
                    contentItem: Item {
                        SvgIcon { anchors.centerIn: parent; path: "M14 4h6v6 M10 20H4v-6 M20 4l-7 7 M4 20l7-7"; size: 15; weight: 2; color: CallLook.muted }
                    }
                    background: Item {}
                    onClicked: root.calls.showCallWindow()
                }
            }
            Rectangle { width: parent.width; height: 1; color: CallLook.line }
            Item {
                width: parent.width
                height: people.implicitHeight + 2 * Kit.r(14)
                Row {
                    id: people
                    // With the count shown the four columns narrow so that it still fits.
                    readonly property real columnWidth: !overflowCount.visible ? Kit.r(66)
                        : Math.min(Kit.r(66), (content.width - 2 * Kit.r(12) - 4 * spacing
                                               - overflowCount.implicitWidth) / 4)
                    x: Kit.r(12)
                    y: Kit.r(14)
                    spacing: Kit.r(10)
                    Repeater {
                        model: root.session ? root.session.tiles : null
                        delegate: Column {
                            required property int index
                            required property string name
                            required property bool me
                            required property bool speaking
                            required property bool micOn
                            readonly property string badgeName: me ? root.meName : name
                            visible: index < 4
                            width: visible ? people.columnWidth : 0
                            spacing: Kit.r(5)
                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Kit.r(44)
                                height: Kit.r(44)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: Kit.r(12)
                                    color: Marks.colorOf(badgeName)
                                    border.width: 2
                                    border.color: speaking ? CallLook.talking : "transparent"
                                    VText { anchors.centerIn: parent; text: CallRules.initials(badgeName); size: 15; weight: Font.Bold; color: "white" }
                                }
                                Rectangle {
                                    objectName: "mutedBadge"
                                    visible: !micOn
                                    x: parent.width - width + Kit.r(5)
                                    y: parent.height - height + Kit.r(5)
                                    width: Kit.r(18)
                                    height: width
                                    radius: width / 2
                                    color: CallLook.leave
                                    border.width: 2
                                    border.color: CallLook.window
                                    SvgIcon {
                                        anchors.centerIn: parent
                                        path: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
                                        size: 9
                                        weight: 3
                                        color: "white"
                                    }
                                }
                            }
                            VText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(implicitWidth, parent.width)
                                elide: Text.ElideRight
                                text: me ? "You" : name
                                size: 11
                                color: CallLook.soft
                            }
                        }
                    }
                    VText {
                        id: overflowCount
                        objectName: "overflow"
                        visible: text.length > 0
                        height: Kit.r(44)
                        verticalAlignment: Text.AlignVCenter
                        text: root.session ? CallRules.overflow(root.session.tiles.count) : ""
                        size: 12
                        weight: Kit.semibold
                        color: CallLook.muted
                    }
                }
            }
            MiniControls {
                x: Kit.r(12)
                session: root.session
                calls: root.calls
                unit: 63.18181818181818
                expand: false
            }
            Item { width: 1; height: Kit.r(12) }
        }

        Column {
            id: meetingLayout
            objectName: "miniMeeting"
            visible: root.meeting
            width: parent.width
            readonly property var speaker: {
                tick.value
                return root.session ? CallRules.speaker(root.session) : ({})
            }
            QtObject { id: tick; property int value: 0 }
            Connections {
                target: root.session
                function onTilesChanged() { tick.value++ }
            }

            Item {
                objectName: "miniCard"
                width: parent.width
                height: Kit.r(192)
                CallTileView {
                    anchors.fill: parent
                    visible: !!meetingLayout.speaker.tileId
                    small: true
                    name: meetingLayout.speaker.name || ""
                    me: !!meetingLayout.speaker.me
                    badgeName: me ? root.meName : name
                    speaking: !!meetingLayout.speaker.speaking
                    micOn: meetingLayout.speaker.micOn !== false
                    handRaised: !!meetingLayout.speaker.handRaised
                    reaction: meetingLayout.speaker.reaction || ""
                    camera: meetingLayout.speaker.camera
                }
                Rectangle { anchors.fill: parent; visible: !meetingLayout.speaker.tileId; color: CallLook.tile }
                MiniChip {
                    x: Kit.r(8)
                    y: Kit.r(8)
                    text: root.session ? root.session.heading + " · " + CallRules.elapsed(root.session.joinedAtMs, root.now) : ""
                }
                MiniChip {
                    objectName: "countChip"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(8)
                    y: Kit.r(8)
                    visible: !!root.session && root.session.tiles.count >= 2
                    text: root.session ? "+" + (root.session.tiles.count - 1) : ""
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    ToolTip.visible: containsMouse
                    ToolTip.text: "Open call window Ctrl+Shift+F"
                    onClicked: root.calls.showCallWindow()
                }
            }
            Item { width: 1; height: Kit.r(10) }
            MiniControls {
                x: Kit.r(12)
                session: root.session
                calls: root.calls
                unit: 54.07407407407407
                expand: true
            }
            Item { width: 1; height: Kit.r(12) }
        }
    }

    component MiniChip: Rectangle {
        property alias text: chipText.text
        width: chipText.implicitWidth + 2 * Kit.r(7)
        height: chipText.implicitHeight + 2 * Kit.r(2)
        radius: Kit.r(6)
        color: Qt.rgba(0x0B / 255, 0x12 / 255, 0x22 / 255, 0.6)
        VText { id: chipText; x: Kit.r(7); anchors.verticalCenter: parent.verticalCenter; size: 11; color: "white" }
    }
}
