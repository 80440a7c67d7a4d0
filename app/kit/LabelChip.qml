import QtQuick
import Vusk.Kit

// A task label: its colour dot and name in a hairline capsule. `label`: {id, name, color}.
Item {
    id: chip
    property var label
    implicitWidth: row.implicitWidth + 2 * Kit.r(7)
    implicitHeight: row.implicitHeight + 2 * Kit.r(2)
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Kit.r(5)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(7)
            height: width
            radius: width / 2
            color: Theme.color(chip.label ? chip.label.color : "")
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label ? chip.label.name : ""
            size: 11
            color: Kit.alpha(Env.theme.text, 0.8)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
