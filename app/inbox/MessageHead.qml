import QtQuick
import Vusk.Kit

// The top of a message in the open row's history: the author's avatar, the author's name and how
// long ago it was written. The history's lines make one a message and place the body under the
// author's row, in line with the name. Texts longer than the row are cut at its end, the age
// first.
Row {
    id: head
    objectName: "messageHead"
    property string name
    property string age
    // Where the author's row stands in the head and how high it is; the body starts below it.
    readonly property rect rowBox: Qt.rect(author.x, author.y, author.width, author.height)
    readonly property rect avatarBox: Qt.rect(avatar.x, avatar.y, avatar.width, avatar.height)
    readonly property string spoken: age.length > 0 ? name + ", " + age : name

    topPadding: Kit.r(8)
    spacing: Kit.r(10)
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken

    Avatar {
        id: avatar
        size: 24
        name: head.name
    }
    Row {
        id: author
        width: Math.max(0, head.width - x)
        height: Math.max(Kit.r(20), implicitHeight)
        spacing: Kit.r(8)
        VText {
            id: nameText
            objectName: "author"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, author.width)
            text: head.name
            size: 13
            weight: Kit.semibold
            color: Env.theme.text
            elide: Text.ElideRight
        }
        VText {
            objectName: "age"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, author.width - nameText.width - author.spacing))
            visible: width > 0
            text: head.age
            size: 12
            color: Kit.alpha(Env.theme.muted, 0.68)
            elide: Text.ElideRight
        }
    }
}
