import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Calls

// The call window's side panel: the Chat and People tabs and the close button.
Rectangle {
    id: panel
    required property CallSession session
    required property CallsState calls
    property string meName: "You"
    readonly property string tab: session.panel
    color: CallLook.panel

    Row {
        id: tabs
        x: Kit.r(16)
        spacing: Kit.r(18)
        Repeater {
            model: [ { tab: "chat", title: "Chat" }, { tab: "people", title: "People " + panel.session.tiles.count } ]
            delegate: AbstractButton {
                id: tabButton
                required property var modelData
                objectName: "tab-" + modelData.tab
                readonly property bool selected: panel.tab === modelData.tab
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight + Kit.r(12) + Kit.r(10)
                contentItem: tabContent
                Item {
                    id: tabContent
                    VText {
                        id: label
                        y: Kit.r(12)
                        text: tabButton.modelData.title
                        size: 13
                        weight: tabButton.selected ? Kit.semibold : Kit.medium
                        color: tabButton.selected ? "white" : CallLook.muted
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: label.width
                        height: 2
                        color: tabButton.selected ? "white" : "transparent"
                    }
                }
                background: Item {}
                onClicked: panel.session.panel = modelData.tab
            }
        }
    }
    AbstractButton {
        objectName: "closePanel"
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: tabs.verticalCenter
        implicitWidth: Kit.r(22)
        implicitHeight: Kit.r(22)
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: "Close the panel"
        Accessible.name: "Close the panel"
        background: Item {}
        contentItem: Item {
            SvgIcon { anchors.centerIn: parent; path: "M6 6l12 12 M18 6L6 18"; size: 11; weight: 2.4; color: CallLook.muted }
        }
        onClicked: panel.session.panel = ""
    }
    Rectangle { id: divider; y: tabs.height; width: parent.width; height: 1; color: CallLook.line }

    Loader {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A fresh chat each time its tab shows: the draft goes with it.
        sourceComponent: panel.tab === "people" ? peopleTab : chatTab
    }

    Component {
        id: chatTab
        CallChat { session: panel.session; calls: panel.calls }
    }
    Component {
        id: peopleTab
        ScrollView {
            objectName: "peopleList"
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            Column {
                x: Kit.r(16)
                y: Kit.r(16)
                width: panel.width - 2 * Kit.r(16)
                spacing: Kit.r(4)
                Repeater {
                    model: panel.session.tiles
                    delegate: Item {
                        id: person
                        required property string name
                        required property bool me
                        required property bool speaking
                        required property bool micOn
                        required property bool handRaised
                        required property var camera
                        readonly property string shown: me ? panel.meName : name
                        objectName: "person-" + shown
                        width: parent.width
                        height: Kit.r(26) + 2 * Kit.r(6)
                        Rectangle {
                            id: square
                            y: Kit.r(6)
                            width: Kit.r(26)
                            height: width
                            radius: Kit.r(7)
                            color: Marks.colorOf(parent.shown)
                            border.width: 2
                            border.color: parent.speaking ? CallLook.talking : "transparent"
                            VText { anchors.centerIn: parent; text: CallRules.initials(person.shown); size: 11; weight: Font.Bold; color: "white" }
                        }
                        VText {
                            x: square.width + Kit.r(9)
                            anchors.verticalCenter: square.verticalCenter
                            width: parent.width - x - marks.width - Kit.r(9)
                            elide: Text.ElideRight
                            text: parent.shown + (parent.me ? " (you)" : "")
                            size: 13
                            color: "white"
                        }
                        Row {
                            id: marks
                            anchors.right: parent.right
                            anchors.verticalCenter: square.verticalCenter
                            spacing: Kit.r(9)
                            SvgIcon {
                                visible: handRaised
                                path: "M8 13V5.5a1.5 1.5 0 0 1 3 0V11 M11 11V4.5a1.5 1.5 0 0 1 3 0V11 M14 11V5.5a1.5 1.5 0 0 1 3 0V13 M8 13v-2.5a1.5 1.5 0 0 0-3 0V14a7 7 0 0 0 7 7h1a6 6 0 0 0 6-6v-4.5a1.5 1.5 0 0 0-3 0"
                                size: 14; weight: 1.8; color: CallLook.hand
                            }
                            SvgIcon {
                                path: micOn ? "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                                            : "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
                                size: 14; weight: 1.8; color: micOn ? CallLook.muted : CallLook.mutedMic
                            }
                            SvgIcon {
                                path: camera ? "M3 7h12v10H3z M15 10l6-3v10l-6-3" : "M3 7h12v10H3z M15 10l6-3v10l-6-3 M2 3l20 18"
                                size: 14; weight: 1.8; color: CallLook.muted
                            }
                        }
                    }
                }
            }
        }
    }
}
