import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calendar

// The card's guests: how many, how they answered, and the first five faces.
Item {
    id: guests
    property var face

    implicitHeight: Math.max(count.implicitHeight, Kit.r(18))

    Row {
        id: lead
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        Item {
            width: Kit.r(16)
            height: count.height
            SymbolIcon {
                anchors.centerIn: parent
                name: "person.2"
                size: 11.5
                color: Env.theme.muted
            }
        }
        VText {
            id: count
            objectName: "guestCount"
            text: guests.face.guestCount
            weight: Kit.medium
        }
        VText {
            objectName: "summary"
            width: Math.max(0, guests.width - x - avatars.width - Kit.r(4))
            elide: Text.ElideRight
            maximumLineCount: 1
            text: guests.face.summary
            color: Env.theme.muted
        }
    }
    Row {
        id: avatars
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(3)
        Repeater {
            model: guests.face.avatars
            delegate: Avatar {
                required property var modelData
                objectName: "guestAvatar"
                name: modelData.name
                size: 18
                opacity: modelData.faded ? 0.4 : 1
                C.ToolTip.visible: tip.containsMouse
                C.ToolTip.text: modelData.tip
                C.ToolTip.delay: 600
                MouseArea {
                    id: tip
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
            }
        }
    }
}
