import QtQuick
import Vusk.Kit

// A titled group of rows in a rounded card. The header shows while there is a title or an
// accessory; a subtitle alone shows nothing.
Column {
    id: section
    property string title
    property string subtitle
    property Component accessory: null
    default property alias rows: card.data
    readonly property bool dark: Env.theme.isDark
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(10)
    bottomPadding: Kit.r(26)

    Item {
        objectName: "sectionHeader"
        visible: section.title.length > 0 || section.accessory !== null
        width: section.width
        height: Math.max(heading.height, accessoryLoader.height)

        Column {
            id: heading
            anchors.bottom: parent.bottom
            width: section.width - accessoryLoader.width - (accessoryLoader.width > 0 ? Kit.r(16) : 0)
            spacing: Kit.r(2)
            VText {
                objectName: "sectionTitle"
                visible: section.title.length > 0
                width: heading.width
                text: section.title
                size: 14
                weight: Kit.semibold
                Accessible.role: Accessible.Heading
            }
            VText {
                objectName: "sectionSubtitle"
                visible: section.subtitle.length > 0 && section.title.length > 0
                width: heading.width
                text: section.subtitle
                size: 12
                color: Env.theme.muted
                wrapMode: Text.Wrap
            }
        }
        Loader {
            id: accessoryLoader
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            sourceComponent: section.accessory
        }
    }
    Rectangle {
        objectName: "sectionCard"
        width: section.width
        height: card.height
        radius: Kit.r(10)
        color: Env.theme.surface
        clip: true
        Column {
            id: card
            width: parent.width
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, section.dark ? 0.14 : 0.09)
        }
    }
}
