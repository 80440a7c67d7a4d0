import QtQuick
import QtQuick.Templates as T
import Vusk.Kit
import Vusk.Chat

// The people of a conversation with their presence, guest badges and status, and the buttons
// that ask to add people or to leave.
Column {
    id: list
    objectName: "peopleList"
    property ChannelHeaderLogic logic
    signal addAsked()
    signal leaveAsked()
    topPadding: Kit.r(2)
    bottomPadding: Kit.r(12)
    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    readonly property real inner: width - leftPadding - rightPadding

    Repeater {
        model: list.logic ? list.logic.people : []
        Item {
            required property var modelData
            objectName: "personRow"
            width: list.inner
            height: personRow.implicitHeight + 2 * Kit.r(6)
            Row {
                id: personRow
                x: Kit.r(12)
                y: Kit.r(6)
                spacing: Kit.r(8)
                Avatar { anchors.verticalCenter: parent.verticalCenter; name: modelData.name; size: 22 }
                VText { anchors.verticalCenter: parent.verticalCenter; text: modelData.label }
                GuestBadge { visible: modelData.isGuest; anchors.verticalCenter: parent.verticalCenter }
                StatusMark {
                    visible: modelData.statusEmoji.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    value: modelData.statusEmoji
                    size: 12
                }
            }
            PresenceDot {
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(12)
                anchors.verticalCenter: parent.verticalCenter
                online: modelData.online
                color: Env.theme.text
                size: 7
            }
        }
    }
    Item {
        visible: list.logic && (list.logic.canAddPeople || list.logic.canLeave)
        width: list.inner
        height: visible ? 1 + 2 * Kit.r(4) : 0
        Rectangle {
            y: Kit.r(4)
            width: parent.width
            height: 1
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        }
    }
    VText {
        objectName: "everyoneText"
        visible: list.logic && list.logic.explainsEveryone
        width: list.inner
        leftPadding: Kit.r(12)
        rightPadding: Kit.r(12)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(6)
        text: "Everyone in the workspace can read this channel. Guests see it only if they're added."
        size: 12
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
    T.Button {
        id: addButton
        objectName: "addPeople"
        visible: list.logic && list.logic.canAddPeople
        padding: Kit.r(6)
        leftPadding: Kit.r(12)
        rightPadding: Kit.r(12)
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        text: list.logic ? list.logic.addPeopleText : ""
        contentItem: VText { text: addButton.text; color: Env.theme.accent }
        onClicked: list.addAsked()
    }
    T.Button {
        id: leaveButton
        objectName: "leavePeople"
        visible: list.logic && list.logic.canLeave
        padding: Kit.r(6)
        leftPadding: Kit.r(12)
        rightPadding: Kit.r(12)
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        text: "Leave…"
        contentItem: VText { text: leaveButton.text; color: Pace.slippingText }
        onClicked: list.leaveAsked()
    }
}
