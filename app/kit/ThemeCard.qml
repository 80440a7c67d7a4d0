import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One preset's card: a miniature of its rail, sidebar and window over its name, the accent
// border while chosen and the workspace badge when it is the workspace's.
C.AbstractButton {
    id: card
    property var t
    property bool chosen: false
    property bool badged: false
    readonly property bool dark: Env.theme.isDark
    implicitHeight: Kit.r(64) + Kit.r(34)
    Accessible.name: t.name + " theme"
    Accessible.selected: chosen
    background: Item {}
    contentItem: preview
    Item {
        id: preview
        Rectangle {
            id: face
            anchors.fill: parent
            radius: Kit.r(9)
            color: Env.theme.surface
            clip: true
            Row {
                id: strip
                width: face.width
                height: Kit.r(64)
                Rectangle { width: Kit.r(30); height: strip.height; color: card.t.rail }
                Rectangle { width: Kit.r(62); height: strip.height; color: card.t.sidebar }
                Rectangle {
                    width: strip.width - Kit.r(92)
                    height: strip.height
                    color: card.t.window
                    Column {
                        x: Kit.r(8)
                        y: Kit.r(9)
                        spacing: Kit.r(5)
                        Rectangle { width: Kit.r(92); height: Kit.r(4); radius: height / 2; color: Kit.alpha(card.t.text, 0.16) }
                        Rectangle { width: Kit.r(66); height: Kit.r(4); radius: height / 2; color: Kit.alpha(card.t.text, 0.16) }
                    }
                    Rectangle {
                        x: Kit.r(8)
                        y: parent.height - Kit.r(9) - height
                        width: Kit.r(26)
                        height: Kit.r(8)
                        radius: Kit.r(2.5)
                        color: card.t.accent
                    }
                }
            }
            Row {
                y: strip.height
                x: Kit.r(10)
                height: Kit.r(34)
                spacing: Kit.r(6)
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.t.name
                    weight: Kit.medium
                }
                SettingsBadge {
                    objectName: "workspaceBadge"
                    visible: card.badged
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Workspace default"
                    fill: Kit.alpha(Env.theme.accent, 0.12)
                    ink: Env.theme.accent
                }
            }
        }
        Rectangle {
            objectName: "cardBorder"
            anchors.fill: parent
            radius: Kit.r(9)
            color: "transparent"
            border.width: card.chosen ? 2 : 1
            border.color: card.chosen ? Env.theme.accent
                                      : Kit.alpha(Env.theme.text, card.dark ? 0.14 : 0.09)
        }
    }
}
