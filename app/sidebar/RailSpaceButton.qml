import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One space of the rail: its symbol in a well, its title under it and the unread badge.
C.AbstractButton {
    id: button
    property var space: ({})
    readonly property real s: Env.textScale
    readonly property color ink: Qt.rgba(1, 1, 1, space.selected ? 0.95 : 0.58)

    implicitHeight: contentItem.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: space.spoken ?? ""
    Accessible.selected: space.selected === true
    C.ToolTip.text: space.title ?? ""
    C.ToolTip.visible: hovered
    C.ToolTip.delay: 600
    background: Item {}

    // The column carries no id: an id under a deferred property would make the item at once.
    contentItem: Item {
        implicitHeight: children[0].implicitHeight
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Kit.r(3)
            Rectangle {
                objectName: "well"
                anchors.horizontalCenter: parent.horizontalCenter
                width: TextSize.round(40 * button.s)
                height: TextSize.round(30 * button.s)
                radius: TextSize.round(9 * button.s)
                color: button.space.selected ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
                SymbolIcon {
                    anchors.centerIn: parent
                    name: button.space.symbol ?? ""
                    size: 16
                    color: button.ink
                }
            }
            VText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.space.title ?? ""
                size: 10
                weight: Kit.semibold
                color: button.ink
            }
        }
    }

    Rectangle {
        objectName: "badge"
        // Over the well, which is made after it (its content item is deferred).
        z: 1
        visible: (button.space.badge ?? "").length > 0
        x: button.width - Kit.r(6) - width
        y: Kit.r(-4)
        width: Math.max(Kit.r(16), badgeText.implicitWidth + 2 * Kit.r(5))
        height: Math.max(Kit.r(16), badgeText.implicitHeight)
        radius: height / 2
        color: Env.theme.accent
        VText {
            id: badgeText
            objectName: "badgeText"
            anchors.centerIn: parent
            text: button.space.badge ?? ""
            size: 10
            weight: Font.Bold
            color: Env.theme.onAccent
        }
    }
}
