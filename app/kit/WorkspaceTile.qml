import QtQuick
import Vusk.Kit

// A workspace's square icon: a given picture, else its uploaded icon, else its first letter on
// `color`.
Rectangle {
    id: tile
    property string name
    property string iconId
    property real size: 36
    property real cornerRadius: 9
    // A picture the caller holds (a freshly picked icon), shown before anything loaded.
    property url image
    width: Kit.r(size)
    height: Kit.r(size)
    radius: Kit.r(cornerRadius)
    clip: true
    Accessible.ignored: true

    VText {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: Onboarding.workspaceLetter(tile.name)
        size: 0.42 * tile.size
        weight: Font.Bold
        color: "white"
    }
    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        source: String(tile.image).length > 0 ? tile.image
              : tile.iconId.length > 0
                ? "image://vusk/" + tile.iconId + "?corner=" + tile.cornerRadius / tile.size : ""
        sourceSize.width: tile.width * 2
        sourceSize.height: tile.height * 2
        visible: status === Image.Ready
    }
}
