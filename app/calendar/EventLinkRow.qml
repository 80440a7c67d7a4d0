import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A link of the card's details: an icon, the title and a note, clickable all over.
Item {
    id: row
    property Component icon
    property string title
    property string note
    signal open()

    implicitHeight: Math.max(titleText.implicitHeight, Kit.r(16))
    Accessible.role: Accessible.Button
    Accessible.name: "Open " + title
    C.ToolTip.visible: area.containsMouse
    C.ToolTip.text: "Open " + title
    C.ToolTip.delay: 600

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        Item {
            width: Kit.r(16)
            height: titleText.height
            Loader {
                anchors.centerIn: parent
                sourceComponent: row.icon
            }
        }
        VText {
            id: titleText
            text: row.title
            weight: Kit.medium
        }
        VText {
            text: row.note
            color: Env.theme.muted
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.open()
    }
}
