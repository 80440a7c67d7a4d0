import QtQuick
import Vusk.Kit

// The picture in front of a command row's title, in a slot 20 wide: a symbol (in the accent
// colour while its row is selected), a colour square, a status, a priority, an avatar, a label dot
// or a theme's swatch.
Item {
    id: mark
    property string kind
    property string text
    property string second
    property var status
    property int priority: 1
    property bool on: false
    width: Kit.r(20)
    height: Math.max(Kit.r(18), childrenRect.height)

    SymbolIcon {
        visible: mark.kind === "symbol"
        anchors.centerIn: parent
        name: visible ? mark.text : ""
        size: 13
        color: mark.on ? Env.theme.accent : Env.theme.muted
    }
    Rectangle {
        visible: mark.kind === "color"
        anchors.centerIn: parent
        width: Kit.r(10)
        height: Kit.r(10)
        radius: Kit.r(3)
        color: visible ? Theme.color(mark.text) : "transparent"
    }
    Loader {
        anchors.centerIn: parent
        active: mark.kind === "status"
        sourceComponent: StatusIcon { status: mark.status; size: 13 }
    }
    Loader {
        anchors.centerIn: parent
        active: mark.kind === "priority"
        sourceComponent: PriorityIcon { priority: mark.priority; color: Env.theme.text; size: 14 }
    }
    Loader {
        anchors.centerIn: parent
        active: mark.kind === "person"
        sourceComponent: AssigneeAvatar { name: mark.text; size: 18 }
    }
    Rectangle {
        visible: mark.kind === "label"
        anchors.centerIn: parent
        width: Kit.r(9)
        height: Kit.r(9)
        radius: width / 2
        color: visible ? Theme.color(mark.text) : "transparent"
    }
    Rectangle {
        visible: mark.kind === "swatch"
        anchors.centerIn: parent
        width: Kit.r(16)
        height: Kit.r(12)
        radius: Kit.r(4)
        color: visible ? Theme.color(mark.text) : "transparent"
        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Kit.r(2)
            width: Kit.r(6)
            height: Kit.r(6)
            radius: width / 2
            color: parent.visible ? Theme.color(mark.second) : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, 0.12)
        }
    }
}
