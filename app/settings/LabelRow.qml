import QtQuick
import Vusk.Kit

// One label: its colour, name, description, task count and menu.
Item {
    id: row
    property string name
    property string color
    property string description
    property string taskCount
    signal edit()
    signal remove()
    objectName: "labelRow." + name
    width: parent ? parent.width : implicitWidth
    height: Kit.r(40)

    Row {
        x: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(8)
            height: Kit.r(8)
            radius: width / 2
            color: Theme.color(row.color)
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(150)
            text: row.name
            weight: Kit.medium
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        VText {
            objectName: "description"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - x - Kit.r(16) - count.width - more.width - 3 * Kit.r(10) - Kit.r(8))
            text: row.description
            size: 12
            color: Env.theme.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    TaskCount {
        id: count
        anchors.right: more.left
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        text: row.taskCount
    }
    MoreMenu {
        id: more
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        title: row.name + " options"
        onEdit: row.edit()
        onRemove: row.remove()
    }
}
