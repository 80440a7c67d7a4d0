import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Inbox
import Vusk.RichText

// A part of the open row's history as the detail shows it: its lines a gap apart, drawn over the
// app's inbox and rich text, their history lines following the workspace's statuses, and the one
// tooltip of their hover help (a chip's, or an age's full time) made while the pointer is on one.
EventLinesItem {
    id: lines
    visible: made > 0
    inbox: InboxState
    richText: RichTextState
    statuses: Shared.workflowStates.count
    spacing: Kit.r(16)

    Loader {
        active: lines.help.length > 0
        x: lines.helpBox.x
        y: lines.helpBox.y
        width: lines.helpBox.width
        height: lines.helpBox.height
        sourceComponent: Component {
            Item {
                ToolTip.delay: 600
                ToolTip.text: lines.help
                ToolTip.visible: true
            }
        }
    }
}
