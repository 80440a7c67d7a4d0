import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Chat

// The channel's pinned messages with author, time, text, files and who pinned them; each can be
// unpinned. Shown inside the header's panel.
ScrollView {
    id: pinnedList
    objectName: "pinnedList"
    property ChatPane pane
    property var close: function() {}
    implicitHeight: Math.min(column.implicitHeight, Kit.r(460))
    // Shown while the pins are taller than the list, beside the rows rather than over their
    // unpin buttons.
    readonly property bool scrolls: column.implicitHeight > availableHeight + 0.5
    ScrollBar.vertical.policy: scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    rightPadding: scrolls ? ScrollBar.vertical.width : 0
    contentWidth: availableWidth

    PinnedRowModel { id: rows; pane: pinnedList.pane }

    Column {
        id: column
        width: pinnedList.availableWidth
        Repeater {
            objectName: "pinnedBlocks"
            model: rows
            Column {
                id: block
                required property string messageId
                required property string authorName
                required property string time
                required property string text
                required property var files
                required property string pinnedBy
                width: column.width
                Column {
                    width: parent.width
                    padding: Kit.r(12)
                    spacing: Kit.r(4)
                    Row {
                        spacing: Kit.r(6)
                        width: parent.width - 2 * Kit.r(12)
                        VText { text: authorName; weight: Kit.semibold }
                        VText { text: time; size: 11; color: Env.theme.muted }
                        Item { width: parent.width - x - unpin.width; height: 1 }
                        HoverButton {
                            id: unpin
                            objectName: "unpin"
                            Accessible.name: "Unpin"
                            ToolTip.visible: hovered
                            ToolTip.text: "Unpin"
                            contentItem: SymbolIcon { name: "pin.slash"; size: 11; color: Env.theme.muted }
                            onClicked: ChatState.togglePin(messageId)
                        }
                    }
                    VText {
                        visible: text.length > 0
                        width: parent.width - 2 * Kit.r(12)
                        text: block.text
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                    }
                    Repeater {
                        model: files
                        Row {
                            required property var modelData
                            spacing: Kit.r(4)
                            SymbolIcon { name: modelData.isImage ? "photo" : "doc"; size: 12; color: Env.theme.muted }
                            VText { text: modelData.name; size: 12; color: Env.theme.muted }
                        }
                    }
                    VText {
                        visible: pinnedBy.length > 0
                        text: "Pinned by " + pinnedBy
                        size: 11
                        color: Env.theme.muted
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
                }
            }
        }
    }
}
