import QtQuick
import Vusk.Kit
import Vusk.RichText

// One history entry of a task: the new status's icon or the actor's avatar, the actor's name and
// what they did, with the statuses among the words.
HistoryRow {
    id: row
    property string actorName
    // {icon: a status or undefined, words: [{text} | {state}]}
    property var line: ({ icon: undefined, words: [] })

    time: CommentKit.Inline
    icon: Item {
        implicitWidth: Kit.r(16)
        implicitHeight: Kit.r(16)
        StatusIcon {
            visible: row.line.icon !== undefined
            anchors.centerIn: parent
            status: row.line.icon
            size: 14
        }
        Avatar {
            visible: row.line.icon === undefined
            anchors.centerIn: parent
            name: row.actorName
            size: 16
        }
    }
    content: Row {
        spacing: Kit.r(4)
        HistoryName { name: row.actorName; anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: row.line.words
            Item {
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: modelData.state !== undefined ? status.implicitWidth : words.implicitWidth
                implicitHeight: modelData.state !== undefined ? status.implicitHeight : words.implicitHeight
                width: implicitWidth
                height: implicitHeight
                HistoryStatus { id: status; visible: modelData.state !== undefined; state: modelData.state }
                VText { id: words; visible: modelData.state === undefined; text: modelData.text ?? ""; maximumLineCount: 1 }
            }
        }
    }
}
