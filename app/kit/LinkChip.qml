import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A small outlined chip that runs an action and explains itself in its tooltip. The label goes
// inside as children.
HoverButton {
    id: chip
    property string help
    default property alias label: labelRow.data

    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    topPadding: Kit.r(5)
    bottomPadding: Kit.r(5)
    Env.fontSize: 13
    Env.foreground: Env.theme.text
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: 600
    Accessible.name: help

    contentItem: labelRow
    Row {
        id: labelRow
        spacing: Kit.r(6)
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Kit.r(6)
            color: chip.down || chip.hovered ? Env.theme.faint : "transparent"
        }
        Rectangle {
            objectName: "outline"
            anchors.fill: parent
            radius: Kit.r(7)
            color: "transparent"
            border.width: 1
            border.color: Env.theme.hairline
        }
    }
}
