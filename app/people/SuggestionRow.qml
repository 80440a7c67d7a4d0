import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// One suggestion of the status sheet: its icon, text and hint, tinted while hovered or pressed and
// in the accent while the sheet holds exactly its icon and text.
T.AbstractButton {
    id: row
    property string code
    property string detail
    property bool selected: false

    implicitHeight: Kit.r(36)
    width: parent ? parent.width : implicitWidth
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: Kit.r(8)
        color: row.pressed || row.hovered ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
                                          : "transparent"
        Rectangle {
            objectName: "selectedFill"
            anchors.fill: parent
            radius: parent.radius
            color: row.selected ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.05) : "transparent"
        }
    }
    contentItem: Row {
        leftPadding: Kit.r(8)
        rightPadding: Kit.r(8)
        spacing: Kit.r(10)
        StatusTile { anchors.verticalCenter: parent.verticalCenter; value: row.code; size: 24 }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            weight: Kit.medium
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.detail
            color: Env.theme.muted
        }
    }
}
