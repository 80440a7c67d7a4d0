import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Projects

// The newest update in full: its health, author and time, and its body.
Item {
    id: latest
    property var update
    implicitHeight: column.implicitHeight
    height: implicitHeight
    opacity: update && update.pending ? 0.6 : 1

    Column {
    id: column
    width: parent.width
    spacing: Kit.r(10)

    Row {
        spacing: Kit.r(8)
        HealthChip { anchors.verticalCenter: parent.verticalCenter; health: latest.update ? latest.update.health : 1 }
        Avatar { anchors.verticalCenter: parent.verticalCenter; name: latest.update ? latest.update.authorName : ""; size: 20 }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: latest.update ? latest.update.authorName : ""
            textFormat: Text.PlainText
            size: 13
            weight: Kit.semibold
        }
        VText {
            objectName: "relativeTime"
            anchors.verticalCenter: parent.verticalCenter
            text: latest.update ? ProjectKit.relativeTime(latest.update.createdAt) : ""
            textFormat: Text.PlainText
            size: 13
            color: Env.theme.muted
        }
    }
    RichText {
        width: parent.width
        text: latest.update ? latest.update.body : ""
        size: 14
        lineHeight: 24
        selectable: true
    }
    }
    UpdateMenu { update: latest.update }
}
