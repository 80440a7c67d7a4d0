import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// One row of the inbox list: the unread dot, the avatar, the title with its time, the summary.
// A click opens it; a secondary click shows its actions.
C.AbstractButton {
    id: row
    required property var item
    required property string time
    required property string accessibleName
    required property bool selected
    readonly property InboxState inbox: InboxState
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    topPadding: Kit.r(9)
    bottomPadding: Kit.r(9)
    leftPadding: Kit.r(8)
    rightPadding: Kit.r(14)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.selected: selected

    background: Rectangle {
        objectName: "background"
        color: row.selected ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.2 : 0.1)
             : row.hovered ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
             : "transparent"
    }

    // Its parts carry no ids: an id under a deferred property would make the item at once.
    // (children: the dot, the avatar, the texts.)
    contentItem: Row {
        spacing: Kit.r(10)
        Item {
            width: Kit.r(8)
            height: parent.children[1].height
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: "unreadDot"
                anchors.centerIn: parent
                width: Kit.r(7)
                height: width
                radius: width / 2
                color: row.item.unread ? Env.theme.accent : "transparent"
            }
        }
        InboxAvatar {
            anchors.verticalCenter: parent.verticalCenter
            item: row.item
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - parent.children[1].width - Kit.r(8) - 2 * parent.spacing
            spacing: Kit.r(2)
            Item {
                width: parent.width
                height: Math.max(children[0].implicitHeight, children[1].implicitHeight)
                VText {
                    objectName: "title"
                    width: Math.min(implicitWidth, parent.width - parent.children[1].implicitWidth - Kit.r(8))
                    text: row.item.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    weight: row.item.unread ? Kit.semibold : Kit.medium
                }
                VText {
                    objectName: "time"
                    anchors.right: parent.right
                    anchors.baseline: parent.children[0].baseline
                    text: row.time
                    size: 11
                    color: Env.theme.muted
                }
            }
            VText {
                objectName: "summary"
                width: parent.width
                text: row.item.summary
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    onClicked: inbox.select(item.id)
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: actions.openHere()
    }
    InboxActions {
        id: actions
        item: row.item
    }
}
