import QtQuick
import Vusk.Kit

// A settings page's title: the bold name, the muted line under it, and the room below.
Column {
    id: block
    property string title
    property string subtitle
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(6)
    bottomPadding: Kit.r(28)

    VText {
        objectName: "settingsTitle"
        width: block.width
        text: block.title
        size: 22
        weight: Font.Bold
        wrapMode: Text.Wrap
    }
    VText {
        objectName: "settingsSubtitle"
        width: block.width
        text: block.subtitle
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
}
