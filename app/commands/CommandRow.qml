import QtQuick
import Vusk.Kit

// One row of the command menu: its mark, title and meta, a check when it is a current value, and
// its key caps (a Return cap instead while selected).
Rectangle {
    id: commandRow
    property bool on: false
    property string title
    property string meta
    property string markKind
    property string markText
    property string markSecond
    property var markStatus
    property int markPriority: 1
    property bool checked: false
    property var keys: []
    // The pointer over the row, in window coordinates.
    signal pointer(point at)
    signal clicked()

    height: Math.max(Kit.r(36), titleText.height)
    radius: Kit.r(8)
    color: on ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.2 : 0.1) : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: meta.length > 0 ? title + ", " + meta : title

    CommandMark {
        id: mark
        x: Kit.r(12)
        anchors.verticalCenter: parent.verticalCenter
        kind: commandRow.markKind
        text: commandRow.markText
        second: commandRow.markSecond
        status: commandRow.markStatus
        priority: commandRow.markPriority
        on: commandRow.on
    }
    VText {
        id: titleText
        objectName: "title"
        anchors.left: mark.right
        anchors.leftMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, trailing.x - Kit.r(8) - x)
        elide: Text.ElideRight
        text: commandRow.title
        weight: commandRow.on ? Kit.semibold : Kit.medium
    }
    VText {
        objectName: "meta"
        visible: commandRow.meta.length > 0
        anchors.left: titleText.right
        anchors.leftMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, trailing.x - Kit.r(8) - x))
        elide: Text.ElideRight
        text: commandRow.meta
        color: Env.theme.muted
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        SymbolIcon {
            objectName: "check"
            visible: commandRow.checked
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 12
            color: Env.theme.accent
        }
        Keycaps {
            objectName: "caps"
            anchors.verticalCenter: parent.verticalCenter
            visible: keys.length > 0
            keys: commandRow.on ? ["\u21B5"] : commandRow.keys
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: commandRow.pointer(mapToItem(null, mouseX, mouseY))
        onPositionChanged: (mouse) => commandRow.pointer(mapToItem(null, mouse.x, mouse.y))
        onClicked: commandRow.clicked()
    }
}
