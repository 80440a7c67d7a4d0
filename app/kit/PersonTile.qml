import QtQuick
import Vusk.Kit

// A person's round tile: their picture, else their first letter on the person colour, with an
// optional ring inside the edge.
Rectangle {
    id: tile
    property string name
    property real size: 28
    property url image
    property color ring: "transparent"
    property bool hasRing: false
    width: Kit.r(size)
    height: width
    radius: width / 2
    color: Theme.color(Onboarding.personHex(name))
    clip: true
    Accessible.ignored: true

    VText {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: Onboarding.personLetter(tile.name)
        size: 0.4 * tile.size
        weight: Font.Bold
        color: "white"
    }
    Image {
        id: picture
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: tile.image
        visible: status === Image.Ready
    }
    Rectangle {
        objectName: "ring"
        anchors.fill: parent
        radius: width / 2
        visible: tile.hasRing
        color: "transparent"
        border.width: 2
        border.color: tile.ring
    }
}
