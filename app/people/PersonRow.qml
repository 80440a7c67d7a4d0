import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// One member of the directory: the avatar with the presence badge, the display name with a guest
// badge or "(you)", the line under it and, on the right, the time where they are, tinted when it
// is late or early there. A click selects; a secondary click opens the member's menu.
Item {
    id: row
    objectName: "personRow"
    property string userId
    property string name
    property string displayName
    property string photo
    property bool isGuest
    property bool isMe
    property int presence: 0
    property int lineForm: 2
    property string lineEmoji
    property string lineText
    property string time
    property bool late
    property bool selected
    // The member menu the list shares among its rows.
    property PersonMenu menu
    signal select()
    readonly property bool dark: Env.theme.isDark

    implicitHeight: Kit.r(52)
    Accessible.role: Accessible.Button
    Accessible.name: displayName
    Accessible.selectable: true
    Accessible.selected: selected

    Rectangle {
        objectName: "rowFill"
        anchors.fill: parent
        color: row.selected ? Kit.alpha(Env.theme.accent, row.dark ? 0.16 : 0.08)
             : hover.hovered ? Kit.alpha(Env.theme.text, row.dark ? 0.08 : 0.05)
             : "transparent"
    }
    HoverHandler { id: hover }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                if (row.menu) {
                    row.menu.userId = row.userId
                    row.menu.open(row, mouse.x, mouse.y)
                }
            } else {
                row.select()
            }
        }
    }

    Avatar {
        id: avatar
        x: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        name: row.name
        size: 32
        photo: row.photo
        presence: row.presence
        ring: Env.theme.window
    }
    Column {
        id: names
        anchors.left: avatar.right
        anchors.leftMargin: Kit.r(12)
        anchors.right: clock.visible ? clock.left : parent.right
        anchors.rightMargin: clock.visible ? Kit.r(8) : Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(2)
        Row {
            spacing: Kit.r(6)
            width: names.width
            VText {
                objectName: "displayName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, names.width - (guest.visible ? guest.width + Kit.r(6) : 0)
                                - (you.visible ? you.implicitWidth + Kit.r(6) : 0))
                text: row.displayName
                size: 13
                weight: Kit.semibold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            GuestBadge {
                id: guest
                visible: row.isGuest
                anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                id: you
                visible: row.isMe
                anchors.verticalCenter: parent.verticalCenter
                text: "(you)"
                size: 13
                color: Env.theme.muted
            }
        }
        PersonLine {
            width: names.width
            form: row.lineForm
            emoji: row.lineEmoji
            text: row.lineText
            size: 12
        }
    }
    VText {
        id: clock
        objectName: "localTime"
        visible: row.time.length > 0
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        text: row.time
        size: 12
        color: row.late ? Away.text : Env.theme.muted
        C.ToolTip.visible: clockHover.hovered
        C.ToolTip.delay: 600
        C.ToolTip.text: row.late ? "It's late or early for them" : "Their local time"
        HoverHandler { id: clockHover }
    }
}
