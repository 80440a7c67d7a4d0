import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Calls

// The call's chat: the thread's replies under a note of where they stay, kept at the newest,
// and the field that posts into it.
Item {
    id: chat
    required property CallSession session
    required property CallsState calls
    readonly property string lastId: chat.calls ? chat.calls.lastChatId : ""
    // Set once the chat is made: the first value its bindings give lastId is no new reply.
    property bool opened: false

    // Opens at the true end, its bottom margin shown.
    Component.onCompleted: {
        opened = true
        if (list.count > 0) {
            list.positionViewAtIndex(list.count - 1, ListView.End)
            list.contentY = follow.to
        }
    }

    // Follows the newest reply to the bottom; an emptied list does not move. The list lays out
    // its new rows first, so the end it moves to counts them.
    onLastIdChanged: {
        if (!opened || lastId.length === 0)
            return
        list.forceLayout()
        follow.restart()
    }
    NumberAnimation {
        id: follow
        target: list
        property: "contentY"
        duration: 250
        // The last row at the bottom edge, or the top when everything fits.
        to: Math.max(list.originY - list.topMargin,
                     list.originY + list.contentHeight + list.bottomMargin - list.height)
        // Rows the list had not made yet were counted at a guessed height: once the last row is
        // made the end is known, and the rest of the way, if any, is gone at once.
        onFinished: {
            if (list.count === 0)
                return
            list.positionViewAtIndex(list.count - 1, ListView.End)
            list.contentY = follow.to
        }
    }

    ListView {
        id: list
        objectName: "chatList"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: composer.visible ? composer.top : parent.bottom
        clip: true
        topMargin: Kit.r(16)
        bottomMargin: Kit.r(16)
        spacing: Kit.r(14)
        model: chat.calls ? chat.calls.chatLines : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        header: Item {
            width: list.width
            height: noteText.implicitHeight + Kit.r(14)
            VText {
                id: noteText
                objectName: "chatNote"
                x: Kit.r(16)
                width: parent.width - 2 * Kit.r(16)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: CallControls.note(chat.session)
                size: 11
                color: CallLook.muted
            }
        }
        delegate: CallChatMessage {
            x: Kit.r(16)
            width: list.width - 2 * Kit.r(16)
        }
    }

    Rectangle {
        id: composer
        objectName: "composer"
        visible: !!chat.session.messageId
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Kit.r(16)
        anchors.rightMargin: Kit.r(16)
        anchors.bottomMargin: Kit.r(16)
        height: Math.min(field.implicitHeight, field.lineHeight * 5 + 2 * Kit.r(10)) 
        radius: Kit.r(10)
        color: "transparent"
        border.width: 1
        border.color: field.activeFocus ? CallLook.muted : CallLook.selected

        CallChatDraft { id: draft; calls: chat.calls }

        ScrollView {
            anchors.fill: parent
            TextArea {
                id: field
                objectName: "chatField"
                readonly property real lineHeight: Math.ceil(fontMetrics.lineSpacing)
                placeholderText: "Message everyone"
                placeholderTextColor: CallLook.muted
                text: draft.text
                onTextChanged: draft.text = text
                color: "white"
                wrapMode: TextEdit.Wrap
                leftPadding: Kit.r(12)
                rightPadding: Kit.r(12)
                topPadding: Kit.r(10)
                bottomPadding: Kit.r(10)
                font.family: "Inter"
                font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
                background: null
                FontMetrics { id: fontMetrics; font: field.font }
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                    draft.send()
                }
                Keys.onEnterPressed: event => draft.send()
            }
        }
    }
}
