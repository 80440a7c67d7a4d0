import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calendar

// The card's join-call button: accent while no call of the occurrence runs, the calls' green
// with who is in while one does.
Item {
    id: join
    property var face

    implicitHeight: plate.height + Kit.r(14)
    height: visible ? implicitHeight : 0

    Rectangle {
        id: plate
        objectName: "joinPlate"
        x: Kit.r(16)
        width: join.width - 2 * Kit.r(16)
        height: Kit.r(34)
        radius: Kit.r(8)
        color: join.face.callRunning ? "#30A46C" : Env.theme.accent
        C.ToolTip.visible: area.containsMouse
        C.ToolTip.text: "Pick your camera and mic, then join"
        C.ToolTip.delay: 600

        Row {
            x: Kit.r(12)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                path: "M3 7h12v10H3z M15 10l6-3v10l-6-3"
                size: 15
                weight: 1.9
                color: "white"
            }
            VText {
                objectName: "joinText"
                anchors.verticalCenter: parent.verticalCenter
                text: join.face.joinText
                size: 13
                weight: Kit.semibold
                color: "white"
            }
        }
        VText {
            objectName: "joinCount"
            visible: text.length > 0
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(12)
            anchors.verticalCenter: parent.verticalCenter
            text: join.face.joinCount
            size: 12
            weight: Kit.medium
            color: "white"
            opacity: 0.85
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                Env.closeFloating()
                join.face.join()
            }
        }
    }
}
