import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Calls

// The call window's top bar: the title, a meeting's chat channel, the running time, the layout
// switch and the mini-player button.
Item {
    id: header
    required property CallSession session
    property CallsState calls
    // Milliseconds since 1970, ticked once a second by the window.
    property double now: Date.now()
    implicitHeight: Kit.r(48)

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(12)

        // Keeps the title clear of the window's own buttons.
        Item { width: Kit.r(58); height: 1 }

        VText {
            objectName: "callTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: header.session.heading
            size: 13
            weight: Kit.semibold
            color: "white"
        }

        HoverButton {
            id: chip
            objectName: "channelChip"
            anchors.verticalCenter: parent.verticalCenter
            visible: header.session.kind === "meeting" && !!header.session.chatChannelId
                     && !!header.session.chatChannelName
            leftPadding: Kit.r(8)
            rightPadding: Kit.r(8)
            topPadding: Kit.r(2)
            bottomPadding: Kit.r(2)
            ToolTip.visible: hovered
            ToolTip.text: "Open " + header.session.chatChannelName
            background: Rectangle {
                radius: Kit.r(6)
                color: "transparent"
                border.width: 1
                border.color: CallLook.selected
            }
            contentItem: VText { text: header.session.chatChannelName; size: 12; color: CallLook.soft }
            onClicked: header.calls.openChatChannel()
        }

        VText {
            objectName: "elapsed"
            anchors.verticalCenter: parent.verticalCenter
            text: CallRules.elapsed(header.session.joinedAtMs, header.now)
            size: 13
            color: CallLook.muted
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(12)

        Rectangle {
            id: layoutSwitch
            objectName: "layoutSwitch"
            anchors.verticalCenter: parent.verticalCenter
            width: segments.implicitWidth + 2 * Kit.r(2)
            height: segments.implicitHeight + 2 * Kit.r(2)
            radius: Kit.r(8)
            color: CallLook.tileOff
            Row {
                id: segments
                x: Kit.r(2)
                y: Kit.r(2)
                Repeater {
                    model: [
                        { layout: "grid", title: "Grid", path: "M4 4h7v7H4z M13 4h7v7h-7z M4 13h7v7H4z M13 13h7v7h-7z" },
                        { layout: "speaker", title: "Speaker", path: "M3 4h18v11H3z M3 19h5 M10 19h4 M16 19h5" }
                    ]
                    delegate: AbstractButton {
                        id: segment
                        required property var modelData
                        objectName: "segment-" + modelData.layout
                        readonly property bool selected: header.session.layout === modelData.layout
                        implicitWidth: segRow.implicitWidth + 2 * Kit.r(10)
                        implicitHeight: Kit.r(26)
                        background: Rectangle { radius: Kit.r(6); color: segment.selected ? CallLook.selected : "transparent" }
                        contentItem: segmentContent
                        Item {
                            id: segmentContent
                            Row {
                                id: segRow
                                anchors.centerIn: parent
                                spacing: Kit.r(6)
                                SvgIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    path: segment.modelData.path
                                    size: 14
                                    weight: 2
                                    color: segment.selected ? "white" : CallLook.muted
                                }
                                VText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: segment.modelData.title
                                    size: 12
                                    weight: segment.selected ? Kit.semibold : Kit.medium
                                    color: segment.selected ? "white" : CallLook.muted
                                }
                            }
                        }
                        onClicked: header.session.layout = modelData.layout
                    }
                }
            }
        }

        AbstractButton {
            id: shrink
            objectName: "shrinkButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: Kit.r(30)
            implicitHeight: Kit.r(30)
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "Mini-player (close the window to get it too)"
            background: Rectangle { radius: Kit.r(8); color: CallLook.tileOff }
            contentItem: Item {
                SvgIcon {
                    anchors.centerIn: parent
                    path: "M3 5h18v14H3z M12 12h7v5h-7z"
                    size: 15
                    weight: 2
                    color: CallLook.muted
                }
            }
            onClicked: CallRules.shrink()
        }
    }
}
