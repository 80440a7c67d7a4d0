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
            visible: !(photoLoader.item && photoLoader.item.status === Image.Ready)
            text: avatar.initials
            size: Marks.initialsSize(avatar.size, avatar.initials)
            weight: Font.Bold
            color: "white"
        }
        // Most avatars have no photo and no badge: long lists make neither.
        Loader {
            id: photoLoader
            anchors.fill: parent
            active: avatar.photo.length > 0
            sourceComponent: Component {
                Image {
                    objectName: "photo"
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: "image://vusk/" + avatar.photo
                    sourceSize: Qt.size(avatar.width * 2, avatar.height * 2)
                    visible: status === Image.Ready
                }
            }
        }
    }
    // The badge places itself against its parent's bottom-trailing corner; the loader takes the
    // badge's size and stands in that corner, so the badge lands where it would over the avatar.
    Loader {
        x: avatar.width - width
        y: avatar.height - height
        active: avatar.presence >= 0
        sourceComponent: Component {
            PresenceBadge {
                objectName: "badge"
                presence: Math.max(avatar.presence, 0)
                avatar: avatar.size
                ring: avatar.ring
            }
        }
    }
}
