import QtQuick
import Vusk
import Vusk.Kit

// The row's avatar: the person who acted last, with the task's status in its corner for a task.
Item {
    id: avatar
    property var item: ({})
    readonly property var status: item.kind === 1 ? AppModel.inbox.statusOf(item.stateId ?? "") : undefined
    implicitWidth: Kit.r(28)
    implicitHeight: Kit.r(28)

    Avatar {
        anchors.fill: parent
        size: 28
        name: avatar.item.actorName ?? ""
    }
    Rectangle {
        visible: avatar.status !== undefined
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: -Kit.r(2)
        width: Kit.r(14)
        height: width
        radius: width / 2
        color: Env.theme.window
        StatusIcon {
            anchors.centerIn: parent
            status: avatar.status
            size: 10
        }
    }
}
