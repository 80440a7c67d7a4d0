import QtQuick
import Vusk.Kit

// One event of the open row: who, when, and what they wrote.
Column {
    id: line
    property var event: ({})
    spacing: Kit.r(4)
    Row {
        spacing: Kit.r(8)
        Avatar { size: 20; name: line.event.actorName ?? "" }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: line.event.actorName ?? ""
            weight: Kit.semibold
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: InboxTime.ago(line.event.at ?? 0)
            size: 11
            color: Env.theme.muted
        }
    }
    VText {
        visible: text.length > 0
        x: Kit.r(28)
        width: line.width - x
        text: line.event.body ?? ""
        wrapMode: Text.Wrap
    }
}
