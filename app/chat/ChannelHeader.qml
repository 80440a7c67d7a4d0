import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vusk
import Vusk.Kit
import Vusk.Chat

// The bar over a conversation: its mark and title (with a channel's description), the other
// person's away notice or status and local time, the guests label, the linked project, and the
// bell, pop-out, huddle, pins and people controls. It keeps no state: its buttons set the
// screen's flags, and the screen presents what they open.
Item {
    id: header
    objectName: "channelHeader"
    property string title
    property string channelId
    property ChatPane pane
    // The screen whose flags the controls set.
    property Item screen
    readonly property alias logic: logic
    readonly property bool inMainWindow: !Env.chatPane
    implicitHeight: Math.max(bar.implicitHeight, Kit.r(28)) + 2 * Kit.r(12)

    ChannelHeaderLogic { id: logic; pane: header.pane; channelId: header.channelId }

    // The least the bar's other shown items take with their spacing, the chip's too: items that
    // fill give way down to their least width, the others keep theirs.
    readonly property real othersWidth: {
        let width = 0
        for (let i = 0; i < bar.children.length; ++i) {
            const item = bar.children[i]
            if (item === projectChip || item === space || !item.visible) continue
            width += (item.Layout.fillWidth ? item.Layout.minimumWidth : item.implicitWidth)
                     + item.Layout.leftMargin + item.Layout.rightMargin + bar.spacing
        }
        return width
    }

    RowLayout {
        id: bar
        x: Kit.r(24)
        width: header.width - 2 * Kit.r(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)

        // 1. The mark.
        VText {
            objectName: "markHash"
            visible: logic.mark === "hash"
            text: "#"
            color: Env.theme.muted
        }
        SymbolIcon {
            objectName: "markSymbol"
            visible: logic.mark === "lock" || logic.mark === "people"
            name: logic.mark === "lock" ? "lock" : "person.2"
            size: 13
            color: Env.theme.muted
        }
        // The picture, away notice and status only a conversation shows are made only there.
        Loader {
            objectName: "markAvatar"
            visible: active
            active: logic.mark === "avatar"
            sourceComponent: Item {
                implicitWidth: avatar.width + Kit.r(2)
                implicitHeight: avatar.height
                Avatar {
                    id: avatar
                    name: logic.otherName
                    photo: logic.otherPhoto
                    presence: logic.otherPresence
                    size: 20
                    OpensProfile { userId: logic.otherId; opener: ChatState }
                }
            }
        }
        PresenceDot {
            objectName: "markDot"
            visible: logic.mark === "offlineDot"
            online: false
            color: Env.theme.text
            size: 8
        }

        // 2. The title: a channel's opens its details.
        HoverButton {
            id: titleButton
            objectName: "titleButton"
            visible: logic.isChannel
            // Keeps its own width when there is room and gives way first when there is not.
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(implicitWidth, Kit.r(60))
            Layout.maximumWidth: implicitWidth
            background: null
            ToolTip.visible: hovered
            ToolTip.text: "Edit the channel's description and project"
            ToolTip.delay: 600
            onClicked: if (header.screen) header.screen.editingDetails = true
            contentItem: titleContent
            Item {
                id: titleContent
                // Whole points: the layout gives whole widths, and a fraction short elides.
                implicitWidth: Math.ceil(channelTitle.implicitWidth
                               + (description.visible ? Kit.r(8) + description.implicitWidth : 0))
                implicitHeight: Math.max(channelTitle.implicitHeight, description.implicitHeight)
                VText {
                    id: channelTitle
                    objectName: "channelTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width)
                    text: header.title
                    size: 14
                    weight: Kit.semibold
                    elide: Text.ElideRight
                }
                VText {
                    id: description
                    objectName: "headerDescription"
                    visible: logic.description.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    x: channelTitle.width + Kit.r(8)
                    width: Math.max(0, parent.width - x)
                    // Not a lone ellipsis where the title leaves it no room.
                    opacity: width >= Kit.r(20) ? 1 : 0
                    text: logic.description
                    size: 12
                    color: Env.theme.muted
                    elide: Text.ElideRight
                }
            }
        }
        VText {
            objectName: "headerName"
            visible: !logic.isChannel
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(implicitWidth, Kit.r(60))
            Layout.maximumWidth: implicitWidth
            text: header.title
            size: 14
            weight: Kit.semibold
            elide: Text.ElideRight
            OpensProfile { userId: logic.otherId; opener: ChatState }
        }

        // 3. Away notice or status.
        Loader {
            objectName: "awayNotice"
            visible: active
            active: logic.awayText.length > 0
            Layout.leftMargin: Kit.r(4)
            sourceComponent: Item {
                implicitWidth: awayRow.implicitWidth + 2 * Kit.r(8)
                implicitHeight: Kit.r(22)
                Rectangle {
                    anchors.fill: parent
                    radius: Kit.r(6)
                    color: Env.theme.isDark ? Kit.alpha(Away.icon, 0.16) : Away.fill
                }
                Row {
                    id: awayRow
                    anchors.centerIn: parent
                    spacing: Kit.r(5)
                    SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "airplane"; size: 10; color: Away.icon }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: logic.awayText
                        size: 12
                        weight: Kit.medium
                        color: Away.text
                    }
                }
            }
        }
        Loader {
            objectName: "status"
            visible: active
            active: logic.awayText.length === 0 && (logic.statusEmoji.length > 0 || logic.statusText.length > 0)
            sourceComponent: Row {
                spacing: Kit.r(4)
                StatusMark {
                    visible: logic.statusEmoji.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    value: logic.statusEmoji
                    size: 12
                }
                VText {
                    visible: logic.statusText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: logic.statusText
                    size: 12
                    color: Env.theme.muted
                }
            }
        }

        // 4. The other person's local time.
        VText {
            objectName: "localTime"
            visible: logic.localTime.length > 0
            Layout.leftMargin: Kit.r(4)
            text: logic.localTime
            size: 12
            color: logic.localLate ? Away.text : Env.theme.muted
        }

        // 5. Guests.
        Item {
            objectName: "guestsLabel"
            visible: logic.guests.length > 0
            implicitWidth: guestsText.implicitWidth + 2 * Kit.r(6)
            implicitHeight: guestsText.implicitHeight + 2 * Kit.r(2)
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: "transparent"
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            }
            VText {
                id: guestsText
                anchors.centerIn: parent
                text: logic.guests
                size: 11
                weight: Kit.medium
                color: Env.theme.muted
            }
            HoverHandler { id: guestsHover }
            ToolTip.visible: guestsHover.hovered
            ToolTip.text: "People from outside the workspace can read this channel"
            ToolTip.delay: 600
        }

        // 6. The flexible space.
        Item { id: space; Layout.fillWidth: true; implicitHeight: 1 }

        // 7. The linked project.
        LinkChip {
            id: projectChip
            objectName: "projectChip"
            // Its whole width when there is room. In a narrow window it gives way, its title
            // eliding, before the controls at the end, which would run past the window's edge;
            // where not even the start of its title fits, it leaves the bar rather than show a
            // mark without a name.
            visible: logic.hasProject && bar.width >= header.othersWidth + leastWidth
            readonly property real markWidth: leftPadding + rightPadding + projectSquare.width
                                              + projectArrow.width + 2 * Kit.r(6)
            readonly property real fullWidth: markWidth + projectTitle.implicitWidth
            readonly property real leastWidth: markWidth + Math.min(projectTitle.implicitWidth, Kit.r(48))
            Layout.fillWidth: true
            Layout.minimumWidth: leastWidth
            Layout.preferredWidth: fullWidth
            Layout.maximumWidth: fullWidth
            clip: true
            help: logic.projectHelp
            onClicked: logic.openProject()
            ProjectSquare {
                id: projectSquare
                anchors.verticalCenter: parent.verticalCenter
                projectColor: logic.projectColor
                size: 8
            }
            VText {
                id: projectTitle
                width: Math.max(0, Math.min(implicitWidth, projectChip.availableWidth
                                            - projectSquare.width - projectArrow.width
                                            - 2 * Kit.r(6)))
                elide: Text.ElideRight
                text: logic.projectTitle
            }
            SymbolIcon {
                id: projectArrow
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                size: 9
                color: Env.theme.muted
            }
        }

        // 8 to 12: bell, pop-out, huddle, pins, people.
        BellMenu {
            visible: logic.hasInfo
            logic: logic
            onLeaveAsked: if (header.screen) header.screen.confirmingLeave = true
        }
        PopOutButton {
            visible: header.inMainWindow
            channelId: header.channelId
        }
        HuddleButton {
            logic: logic
            // Gives way after the project chip and the title, its key first.
            Layout.fillWidth: true
            Layout.minimumWidth: shortWidth
            Layout.preferredWidth: fullWidth
            Layout.maximumWidth: fullWidth
        }
        HeaderButton {
            objectName: "pinsButton"
            visible: logic.pinCount > 0
            symbol: "pin"
            count: String(logic.pinCount)
            help: "Pinned messages"
            onClicked: if (header.screen) header.screen.showingPins = true
        }
        HeaderButton {
            objectName: "peopleButton"
            visible: logic.hasInfo
            symbol: "person.2"
            count: String(logic.peopleCount)
            help: "People"
            onClicked: if (header.screen) header.screen.showingPeople = true
        }
    }
}
