import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Calls

// The offer of a huddle someone started: who, where, and Join or Dismiss.
Item {
    id: banner
    property var call
    readonly property CallsState calls: CallsState
    implicitWidth: Kit.r(560)
    implicitHeight: row.implicitHeight + 2 * Kit.r(10)
    Accessible.role: Accessible.Grouping
    Accessible.name: "Huddle invitation"

    CardShadow {
        anchors.fill: card
        radius: card.radius
        blur: Kit.r(24)
        offset: Kit.r(12)
        color: Qt.rgba(0, 0, 0, 0.28)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: Kit.r(12)
        color: CallLook.window
        border.width: 1
        border.color: CallLook.selected
    }

    Row {
        id: row
        x: Kit.r(12)
        y: Kit.r(10)
        width: banner.width - 2 * Kit.r(12)
        spacing: Kit.r(12)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(30)
            height: Kit.r(30)
            radius: Kit.r(8)
            color: CallLook.talking
            SvgIcon { anchors.centerIn: parent; path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"; size: 16; weight: 2; color: "white" }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - Kit.r(30) - dismiss.width - join.width - 4 * row.spacing
            spacing: Kit.r(1)
            VText {
                objectName: "bannerHeadline"
                width: parent.width
                elide: Text.ElideRight
                text: banner.call ? CallControls.headline(banner.call.title, banner.call.startedByName) : ""
                size: 13
                weight: Kit.semibold
                color: "white"
            }
            VText {
                objectName: "bannerWho"
                width: parent.width
                elide: Text.ElideRight
                text: banner.call ? CallControls.who(banner.call.people) : ""
                size: 12
                color: CallLook.muted
            }
        }
        AbstractButton {
            id: dismiss
            objectName: "dismissHuddle"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: dismissText.implicitWidth + 2 * Kit.r(12)
            implicitHeight: Kit.r(30)
            background: Rectangle { radius: Kit.r(7); color: CallLook.button }
            contentItem: dismissText
            VText { id: dismissText; text: "Dismiss"; size: 13; weight: Kit.medium; color: CallLook.soft; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onClicked: banner.calls.dismissHuddle(banner.call.id)
        }
        AbstractButton {
            id: join
            objectName: "joinHuddle"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: joinText.implicitWidth + 2 * Kit.r(14)
            implicitHeight: Kit.r(30)
            background: Rectangle { radius: Kit.r(7); color: CallLook.talking }
            contentItem: joinText
            VText { id: joinText; text: "Join huddle"; size: 13; weight: Kit.semibold; color: "white"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onClicked: banner.calls.joinHuddle(banner.call.channelId || "")
        }
    }
}
