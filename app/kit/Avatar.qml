import QtQuick
import Vusk.Kit

// A person's picture: the uploaded photo, or the initials in white on the name's colour, in a
// rounded square. `photo` is the image id; empty shows the initials. A `presence` (a Presence
// number, -1 for none) lays its badge over the bottom-trailing corner without taking space.
Item {
    id: avatar
    property string name
    property real size: 24
    property string photo
    property int presence: -1
    property color ring: "transparent"
    readonly property string initials: Marks.initialsOf(name, size)

    implicitWidth: Kit.r(size)
    implicitHeight: Kit.r(size)
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    Rectangle {
        id: tile
        objectName: "tile"
        anchors.fill: parent
        radius: Kit.r(avatar.size * 0.26)
        color: Marks.colorOf(avatar.name)
        clip: true
        VText {
            objectName: "initials"
            anchors.centerIn: parent
            visible: photoImage.status !== Image.Ready
            text: avatar.initials
            size: Marks.initialsSize(avatar.size, avatar.initials)
            weight: Font.Bold
            color: "white"
        }
        Image {
            id: photoImage
            objectName: "photo"
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: avatar.photo.length > 0 ? "image://vusk/" + avatar.photo : ""
            sourceSize: Qt.size(avatar.width * 2, avatar.height * 2)
            visible: status === Image.Ready
        }
    }
    PresenceBadge {
        objectName: "badge"
        visible: avatar.presence >= 0
        presence: Math.max(avatar.presence, 0)
        avatar: avatar.size
        ring: avatar.ring
    }
}
