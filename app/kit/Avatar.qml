import QtQuick
import Vusk.Kit

// A person's picture: the uploaded photo, or the initials in white on the name's colour, in a
// rounded square. `photo` is the image id; empty shows the initials. A `presence` (a Presence
// number, -1 for none) lays its badge over the bottom-trailing corner without taking space.
Item {
    id: face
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
        radius: Kit.r(face.size * 0.26)
        color: Marks.colorOf(face.name)
        clip: true
        VText {
            objectName: "initials"
            anchors.centerIn: parent
            visible: !(photoLoader.item && (photoLoader.item as Image).status === Image.Ready)
            text: face.initials
            size: Marks.initialsSize(face.size, face.initials)
            weight: Font.Bold
            color: "white"
        }
        // Most avatars have no photo and no badge: long lists make neither.
        Loader {
            id: photoLoader
            anchors.fill: parent
            active: face.photo.length > 0
            sourceComponent: Component {
                Image {
                    objectName: "photo"
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: "image://vusk/" + face.photo + "?corner=0.26"
                    sourceSize.width: face.width * 2
                    sourceSize.height: face.height * 2
                    visible: status === Image.Ready
                }
            }
        }
    }
    // The badge places itself against its parent's bottom-trailing corner; the loader takes the
    // badge's size and stands in that corner, so the badge lands where it would over the avatar.
    Loader {
        x: face.width - width
        y: face.height - height
        active: face.presence >= 0
        sourceComponent: Component {
            PresenceBadge {
                objectName: "badge"
                presence: Math.max(face.presence, 0)
                avatar: face.size
                ring: face.ring
            }
        }
    }
}
