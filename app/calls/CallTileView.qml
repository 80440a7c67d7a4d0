import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calls

// One participant: the camera picture or initials on the person's colour, a ring while they
// speak, the hand badge, the name with a muted mark, and a reaction for as long as it lasts.
Item {
    id: tile
    property string name
    property bool me: false
    property bool speaking: false
    property bool micOn: true
    property bool handRaised: false
    property string reaction
    property var camera
    property bool small: false
    // The name on the badge: the person's member name on their own tile.
    property string badgeName: name

    readonly property real badgeSide: CallRules.badgeSide(height, LayoutScale.value)

    Accessible.role: Accessible.StaticText
    Accessible.name: CallRules.accessibility(name, micOn, speaking, handRaised)

    Rectangle {
        id: face
        anchors.fill: parent
        radius: Kit.r(12)
        color: tile.camera ? CallLook.tile : CallLook.tileOff
        clip: true

        VideoView {
            anchors.fill: parent
            visible: !!tile.camera
            track: tile.camera
            fill: true
            mirrored: tile.me
        }

        Rectangle {
            objectName: "badge"
            visible: !tile.camera
            anchors.centerIn: parent
            width: tile.badgeSide
            height: width
            radius: 0.29 * width
            color: Marks.colorOf(tile.badgeName)
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: CallRules.initials(tile.badgeName)
                font.family: "Inter"
                font.pixelSize: Math.max(1, 0.365 * parent.width)
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Text {
        objectName: "reaction"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: tile.reaction
        font.pixelSize: Math.max(1, CallRules.reactionSize(tile.height))
        font.family: "Noto Color Emoji"
        opacity: tile.reaction.length > 0 ? 1 : 0
        scale: tile.reaction.length > 0 ? 1 : 0.00001
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    }

    Rectangle {
        objectName: "hand"
        visible: tile.handRaised
        x: Kit.r(8)
        y: Kit.r(8)
        width: handRow.implicitWidth + Kit.r(6) + (tile.small ? Kit.r(6) : Kit.r(8))
        height: handRow.implicitHeight + 2 * Kit.r(3)
        radius: Kit.r(7)
        color: CallLook.hand
        Row {
            id: handRow
            x: Kit.r(6)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(4)
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                path: "M8 13V5.5a1.5 1.5 0 0 1 3 0V11 M11 11V4.5a1.5 1.5 0 0 1 3 0V11 M14 11V5.5a1.5 1.5 0 0 1 3 0V13 M8 13v-2.5a1.5 1.5 0 0 0-3 0V14a7 7 0 0 0 7 7h1a6 6 0 0 0 6-6v-4.5a1.5 1.5 0 0 0-3 0"
                size: 13
                weight: 2
                color: CallLook.handText
            }
            VText {
                visible: !tile.small
                anchors.verticalCenter: parent.verticalCenter
                text: "Hand raised"
                size: 12
                weight: Kit.semibold
                color: CallLook.handText
            }
        }
    }

    Rectangle {
        objectName: "nameLabel"
        x: Kit.r(8)
        y: tile.height - height - Kit.r(8)
        width: Math.min(nameRow.implicitWidth, tile.width - 2 * Kit.r(8) - 2 * Kit.r(8)) + 2 * Kit.r(8)
        height: nameRow.implicitHeight + 2 * Kit.r(3)
        radius: Kit.r(6)
        color: CallLook.label
        Row {
            id: nameRow
            x: Kit.r(8)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(5)
            SvgIcon {
                visible: !tile.micOn
                anchors.verticalCenter: parent.verticalCenter
                path: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
                size: 12
                weight: 2.4
                color: CallLook.mutedMic
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.name
                size: 12
                color: "white"
                elide: Text.ElideRight
                width: Math.min(implicitWidth, tile.width - 4 * Kit.r(8) - (tile.micOn ? 0 : Kit.r(17)))
            }
        }
    }

    Rectangle {
        objectName: "ring"
        visible: tile.speaking
        anchors.fill: parent
        radius: Kit.r(12)
        color: "transparent"
        border.width: 3
        border.color: CallLook.talking
    }
}
