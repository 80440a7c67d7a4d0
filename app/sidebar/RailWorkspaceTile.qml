import QtQuick
import Vusk.Kit

// The workspace's icon, or the first character of its name upper-cased on a white square.
Item {
    id: tile
    property string letter
    property string iconId
    readonly property real s: Env.textScale

    implicitWidth: TextSize.round(34 * s)
    implicitHeight: TextSize.round(34 * s)

    Rectangle {
        objectName: "square"
        anchors.fill: parent
        radius: TextSize.round(9 * tile.s)
        color: Qt.rgba(1, 1, 1, 0.95)
        clip: true
        VText {
            objectName: "letter"
            anchors.centerIn: parent
            visible: icon.status !== Image.Ready
            text: tile.letter
            size: 15
            weight: Font.Bold
            color: Env.theme.rail
        }
        Image {
            id: icon
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: tile.iconId.length > 0 ? "image://vusk/" + tile.iconId + "?corner=" + 9 / 34 : ""
            sourceSize.width: tile.width * 2
            sourceSize.height: tile.height * 2
            visible: status === Image.Ready
        }
    }
}
