import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calls

// A device menu: the device now chosen on a 32-point outlined face that opens the list.
Rectangle {
    id: device
    property string path
    property string title
    property var items: []
    readonly property alias menu: menu
    signal picked(int index)

    height: Kit.r(32)
    radius: Kit.r(8)
    color: "transparent"
    border.width: 1
    border.color: PrejoinLook.line

    Row {
        x: Kit.r(10)
        width: parent.width - 2 * Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        SvgIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            path: device.path
            size: 15
            weight: 1.8
            color: PrejoinLook.muted
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - icon.width - mark.width - 2 * parent.spacing
            text: device.title
            color: PrejoinLook.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            text: "⌄"
            color: PrejoinLook.faint
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: menu.popup(device, 0, device.height)
    }
    C.Menu {
        id: menu
        objectName: "deviceMenu"
        width: device.width
        Repeater {
            model: device.items
            C.MenuItem {
                required property string modelData
                required property int index
                text: MenuText.literal(modelData)
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
                onTriggered: device.picked(index)
            }
        }
    }
}
