import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Chat

// The open thread beside (or instead of) the conversation: a header with its close button, the
// root and its replies, and a composer that replies into it.
Rectangle {
    id: threadPane
    objectName: "threadPane"
    property string channelId
    property ChatPane pane
    readonly property alias composer: composer
    readonly property alias list: list
    color: Env.theme.window

    function close() { ChatState.closeThread(pane) }

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: threadPane.close()
    }

    Item {
        id: header
        width: parent.width
        height: title.implicitHeight + 2 * Kit.r(14)
        VText {
            id: title
            x: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            text: "Thread"
            size: 15
            weight: Kit.semibold
        }
        HoverButton {
            objectName: "closeThread"
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Close thread"
            padding: Kit.r(4)
            contentItem: SymbolIcon { name: "xmark"; size: 12; color: Env.theme.muted }
            onClicked: threadPane.close()
        }
    }
    Rectangle {
        id: rule
        anchors.top: header.bottom
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    MessageList {
        id: list
        anchors.top: rule.bottom
        anchors.bottom: composer.top
        width: parent.width
        pane: threadPane.pane
        inThread: true
        emptyText: ""
    }
    Composer {
        id: composer
        anchors.bottom: parent.bottom
        width: parent.width
        pane: threadPane.pane
        channelId: threadPane.channelId
        parentId: threadPane.pane && threadPane.pane.threadParentId !== undefined
                  ? threadPane.pane.threadParentId : ""
        placeholder: "Reply\u2026"
    }
}
