import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One preset as a small window in its colours, with its name and a check when picked.
C.AbstractButton {
    id: tile
    property var preset
    property bool selected: false
    signal pick()
    implicitHeight: preview.height + nameRow.height
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: preset ? preset.name : ""
    Accessible.checked: selected
    onClicked: tile.pick()

    component Bar: Rectangle {
        property real fraction: 1
        property color ink
        width: parent.width * fraction
        height: Kit.r(6)
        radius: height / 2
        color: ink
    }

    contentItem: Item {}
    // The preview is a child that fills the tile rather than its background: it holds ids, and an
    // id under a deferred property makes the item at once.
    Rectangle {
        id: face
        anchors.fill: parent
        radius: Kit.r(10)
        color: "transparent"
        clip: true
        Row {
            id: preview
            objectName: "preview"
            width: parent.width
            height: Kit.r(78)
            Rectangle {
                width: preview.width * 0.32
                height: preview.height
                color: tile.preset.sidebar
                Column {
                    x: Kit.r(6)
                    y: Kit.r(10)
                    width: parent.width - 2 * Kit.r(6)
                    spacing: Kit.r(5)
                    Bar { ink: Kit.alpha(tile.preset.sidebarText, 0.18) }
                    Bar { ink: Kit.alpha(tile.preset.sidebarText, 0.18); fraction: 0.7 }
                }
            }
            Rectangle {
                width: preview.width - preview.width * 0.32
                height: preview.height
                color: tile.preset.window
                Item {
                    id: sideBars
                    x: Kit.r(8)
                    y: Kit.r(10)
                    width: parent.width - 2 * Kit.r(8)
                    height: parent.height - 2 * Kit.r(10)
                    readonly property color ink: Kit.alpha(tile.preset.text, tile.preset.isDark ? 0.16 : 0.10)
                    Column {
                        width: parent.width
                        spacing: Kit.r(6)
                        Bar { ink: sideBars.ink; fraction: 0.8 }
                        Bar { ink: sideBars.ink; fraction: 0.55 }
                    }
                    Rectangle {
                        objectName: "accentBlock"
                        anchors.bottom: parent.bottom
                        width: Kit.r(34)
                        height: Kit.r(12)
                        radius: Kit.r(4)
                        color: tile.preset.accent
                    }
                }
            }
        }
        Rectangle {
            id: nameRow
            anchors.top: preview.bottom
            width: parent.width
            height: nameText.implicitHeight + 2 * Kit.r(7)
            color: Env.theme.surface
            VText {
                id: nameText
                objectName: "name"
                x: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                text: tile.preset.name
                size: 12.5
                weight: Kit.semibold
            }
            SymbolIcon {
                objectName: "check"
                visible: tile.selected
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 11
                color: Env.theme.accent
            }
        }
        Rectangle {
            objectName: "border"
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: tile.selected ? 2 : 1
            border.color: tile.selected ? Env.theme.accent
                                        : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.10)
        }
    }
}
