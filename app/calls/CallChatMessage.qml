import QtQuick
import Vusk.Kit
import Vusk.Calls

// One reply of the call's chat: the author's square, the byline, the body and attachments.
Row {
    id: message
    required property var row
    spacing: Kit.r(9)

    Rectangle {
        width: Kit.r(26)
        height: Kit.r(26)
        radius: Kit.r(7)
        color: message.row.color
        VText { anchors.centerIn: parent; text: message.row.initials; size: 11; weight: Font.Bold; color: "white" }
    }
    Column {
        width: message.width - Kit.r(26) - message.spacing
        spacing: Kit.r(2)
        opacity: message.row.pending ? 0.6 : 1
        Row {
            spacing: Kit.r(5)
            VText { id: author; text: message.row.author; size: 13; weight: Kit.semibold; color: "white" }
            VText { anchors.baseline: author.baseline; text: message.row.time; size: 11; color: CallLook.muted }
        }
        TextEdit {
            objectName: "messageBody"
            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: message.row.body
            font.family: "Inter"
            font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
            color: CallLook.body
        }
        Repeater {
            model: message.row.attachments
            delegate: VText { required property string modelData; text: modelData; size: 13; color: "#8FB1FF" }
        }
    }
}
