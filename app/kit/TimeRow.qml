import QtQuick
import Vusk.Kit

// One half-hour row of the date-and-time picker's list, fed by the list model's roles.
Item {
    id: row
    required property int minutes
    required property string time
    required property string note
    required property bool selected
    readonly property bool hovering: area.containsMouse
    signal pick(int minutes)

    height: Kit.r(30)
    Accessible.role: Accessible.Button
    Accessible.name: time
    Accessible.selected: selected

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: Kit.r(7)
        color: row.selected ? Env.theme.accent : row.hovering ? Env.theme.faint : "transparent"
    }
    VText {
        x: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        text: row.time
        weight: row.selected ? Kit.semibold : Kit.regular
        color: row.selected ? Env.theme.onAccent : Env.theme.text
    }
    VText {
        objectName: "note"
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        text: row.note
        size: 11
        color: row.selected ? Env.theme.onAccent : Kit.alpha(Env.theme.muted, 0.68)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.pick(row.minutes)
    }
}
