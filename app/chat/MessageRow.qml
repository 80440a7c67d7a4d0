import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Chat

// One message with the dividers the list puts above it: author and time or a compact row, the
// body, attachments, reactions and the thread link; a hover bar, a menu, editing in place and
// deleting after a confirmation. Rows are reused, so editing and the palette live in `rows`.
// What a row shows only on demand (the hover bar, the editor, the menu and the palette) is made
// when asked for, so opening a channel makes only what its rows show.
Item {
    id: row
    required property int index
    required property string messageId
    required property string authorId
    required property string authorName
    required property bool authorIsGuest
    required property string avatarId
    required property string body
    required property bool edited
    required property bool deleted
    required property bool pending
    required property string pinnedByName
    required property bool showsHeader
    required property string dayLabel
    required property string repliesDivider
    required property string headerTime
    required property string shortTime
    required property string fullTime
    required property string repliesLink
    required property string lastReply
    required property var reactions
    required property var attachments
    required property var actions
    required property var menu
    property MessageRowModel rows
    property ChatPane pane
    property bool inThread: false

    readonly property ChatState chat: ChatState
    readonly property bool hovering: hover.hovered
    readonly property bool editing: rows && rows.editingId === messageId

    implicitHeight: column.implicitHeight
    height: implicitHeight

    ListView.onReused: if (palette.item) (palette.item as ReactionPalette).close()

    Column {
        id: column
        width: row.width
        // The day and the replies dividers, in the few rows that start a day or a thread's replies.
        Loader {
            width: parent.width
            active: row.dayLabel.length > 0 || row.repliesDivider.length > 0
            visible: active
            sourceComponent: Column {
                DayDivider {
                    visible: row.dayLabel.length > 0
                    width: parent.width
                    label: row.dayLabel
                }
                RepliesDivider {
                    visible: row.repliesDivider.length > 0
                    width: parent.width
                    label: row.repliesDivider
                }
            }
        }
        Rectangle {
            id: body
            objectName: "messageBody"
            width: parent.width
            height: content.implicitHeight + (row.showsHeader ? Kit.r(8) : Kit.r(3)) + Kit.r(6)
            color: row.hovering ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
                                : "transparent"
            opacity: row.pending ? 0.55 : 1

            HoverHandler { id: hover }
            TapHandler {
                acceptedButtons: Qt.RightButton
                enabled: row.menu.length > 0
                onTapped: {
                    menu.active = true
                    const shown = menu.item as PopupMenu
                    shown.popup()
                }
            }

            Row {
                id: content
                x: Kit.r(24)
                y: row.showsHeader ? Kit.r(8) : Kit.r(3)
                width: parent.width - 2 * Kit.r(24)
                spacing: Kit.r(12)

                // A run's first row shows the avatar, the others the time under the pointer: a
                // row makes only the one it shows.
                Item {
                    width: Kit.r(32)
                    height: row.showsHeader ? Kit.r(32) : Kit.r(1)
                    Loader {
                        active: row.showsHeader
                        sourceComponent: Avatar {
                            name: row.authorName
                            photo: row.avatarId
                            size: 32
                            OpensProfile { userId: row.authorId; opener: row.chat }
                        }
                    }
                    // Shown only under the pointer: made at the row's first hover.
                    Loader {
                        active: !row.showsHeader && (row.hovering || item !== null)
                        anchors.right: parent.right
                        sourceComponent: VText {
                            objectName: "shortTime"
                            // Set here rather than on the loader, which would otherwise carry an
                            // environment of its own in every row for a time made only on hover.
                            y: Math.round(3 * Env.textScale)
                            opacity: row.hovering ? 1 : 0
                            Accessible.ignored: !row.hovering
                            text: row.shortTime
                            size: 11
                            color: Env.theme.muted
                            HoverHandler { id: timeHover }
                            ToolTip.visible: timeHover.hovered && row.hovering
                            ToolTip.text: row.fullTime
                        }
                    }
                }

                Column {
                    id: main
                    width: content.width - Kit.r(32) - Kit.r(12)
                    spacing: Kit.r(3)

                    Loader {
                        active: row.pinnedByName.length > 0 && !row.deleted
                        visible: active
                        sourceComponent: Row {
                            spacing: Kit.r(4)
                            SymbolIcon { name: "pin.fill"; size: 11; color: Env.theme.muted }
                            VText {
                                text: "Pinned by " + row.pinnedByName
                                size: 11
                                color: Env.theme.muted
                            }
                        }
                    }
                    Loader {
                        active: row.showsHeader
                        visible: active
                        sourceComponent: Row {
                            spacing: Kit.r(8)
                            VText {
                                id: authorName
                                objectName: "authorName"
                                text: row.authorName
                                size: 13
                                weight: Kit.semibold
                                OpensProfile { userId: row.authorId; opener: row.chat }
                            }
                            Loader {
                                active: row.authorIsGuest
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: GuestBadge {}
                            }
                            VText {
                                objectName: "headerTime"
                                anchors.baseline: authorName.baseline
                                text: row.headerTime
                                size: 11
                                color: Env.theme.muted
                            }
                        }
                    }
                    CallLogic { id: call; messageId: row.messageId }
                    // What shows in the body's place, when anything does: the deleted notice, the
                    // editor or a call's card.
                    Loader {
                        active: row.deleted || row.editing || call.shown
                        visible: active
                        width: main.width
                        sourceComponent: Column {
                            Loader {
                                active: row.deleted
                                sourceComponent: VText {
                                    objectName: "deletedText"
                                    text: "This message was deleted."
                                    font.italic: true
                                    color: Env.theme.muted
                                }
                            }
                            Loader {
                                active: !row.deleted && row.editing
                                width: parent.width
                                sourceComponent: MessageEditor {
                                    rows: row.rows
                                    onSave: row.saveEdit()
                                }
                            }
                            Loader {
                                active: call.shown && !row.deleted && !row.editing
                                width: Math.min(parent.width, Kit.r(380))
                                sourceComponent: CallCard { messageId: row.messageId }
                            }
                        }
                    }
                    RichText {
                        objectName: "richBody"
                        visible: !row.deleted && !row.editing && row.body.length > 0 && !call.shown
                        width: main.width
                        text: row.body
                        size: 14
                        lineHeight: 21
                        suffix: row.edited ? " (edited)" : undefined
                        selectable: true
                    }
                    Loader {
                        active: (row.attachments.length > 0 && !row.deleted) || row.reactions.length > 0
                                || row.repliesLink.length > 0
                        visible: active
                        sourceComponent: tailPart
                    }
                }
            }

            Loader {
                active: row.hovering && !row.editing && row.actions.length > 0
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                // Over the row's top edge, or just inside the list for the row at its top, which
                // would otherwise have its bar cut by the list's edge.
                y: active && row.ListView.view
                   ? Math.max(-Kit.r(10), row.ListView.view.contentY - row.y - body.y + Kit.r(2))
                   : -Kit.r(10)
                z: 2
                sourceComponent: HoverBar {
                    objectName: "hoverBar"
                    actions: row.actions
                    quick: row.rows ? row.rows.palette.slice(0, 3) : []
                    onReact: (emoji) => row.chat.react(emoji, row.messageId)
                    onAct: (action, anchor) => row.run(action, anchor)
                }
            }
        }
    }

    // The files, the reactions and the thread's link, made only for the rows that have any of them.
    Component {
        id: tailPart
        Column {
            spacing: Kit.r(3)
            Loader {
                active: row.attachments.length > 0 && !row.deleted
                visible: active
                sourceComponent: Column {
                    topPadding: Kit.r(2)
                    spacing: Kit.r(6)
                    Repeater {
                        model: row.attachments
                        AttachmentView { required property var modelData; attachment: modelData }
                    }
                }
            }
            Loader {
                active: row.reactions.length > 0
                visible: active
                sourceComponent: reactionsPart
            }
            Loader {
                active: row.repliesLink.length > 0
                visible: active
                sourceComponent: repliesPart
            }
            Component {
                id: reactionsPart
                Row {
                    objectName: "reactions"
                    topPadding: Kit.r(2)
                    spacing: Kit.r(6)
                    Repeater {
                        model: row.reactions
                        ReactionChip {
                            required property var modelData
                            reaction: modelData
                            onClicked: row.chat.react(modelData.emoji, row.messageId)
                        }
                    }
                    HoverButton {
                        id: addReaction
                        objectName: "addReaction"
                        Accessible.name: "Add reaction"
                        leftPadding: Kit.r(6); rightPadding: Kit.r(6)
                        topPadding: Kit.r(3); bottomPadding: Kit.r(3)
                        contentItem: SymbolIcon { name: "face.smiling"; size: 12; color: Env.theme.muted }
                        onClicked: row.openPalette(addReaction)
                    }
                }
            }
            Component {
                id: repliesPart
                HoverButton {
                    objectName: "repliesLink"
                    contentItem: Row {
                        spacing: Kit.r(6)
                        VText {
                            text: row.repliesLink
                            size: 12
                            weight: Kit.semibold
                            color: Env.theme.accent
                        }
                        VText {
                            visible: row.lastReply.length > 0
                            text: row.lastReply
                            size: 12
                            color: Env.theme.muted
                        }
                    }
                    onClicked: row.chat.openThread(row.pane, row.messageId)
                }
            }
        }
    }

    // Runs in the row, which outlives the editor that finishing the edit takes away.
    function saveEdit() {
        const text = rows.finishEdit()
        if (text.length > 0) chat.edit(messageId, text)
    }

    function openPalette(anchor) {
        palette.active = true
        const shown = palette.item as ReactionPalette
        shown.openAt(anchor)
    }

    function run(action, anchor) {
        if (action === "palette") openPalette(anchor)
        else if (action === "thread") chat.openThread(pane, messageId)
        else if (action === "pin") chat.togglePin(messageId)
        else if (action === "edit") rows.startEdit(messageId)
        else if (action === "copy") chat.copyText(body)
        else if (action === "delete") deletePresenter.presented = true
    }

    Loader {
        id: palette
        active: false
        sourceComponent: ReactionPalette {
            emoji: row.rows ? row.rows.palette : []
            onPicked: (emoji) => row.chat.react(emoji, row.messageId)
        }
    }

    Loader {
        id: menu
        objectName: "menuLoader"
        active: false
        sourceComponent: PopupMenu {
            id: messageMenu
            objectName: "messageMenu"
            Instantiator {
                model: row.menu
                delegate: MenuItem {
                    required property var modelData
                    objectName: "menu." + modelData.action
                    text: modelData.text
                    height: modelData.action === "divider" ? Kit.r(9) : implicitHeight
                    enabled: modelData.action !== "divider"
                    onTriggered: row.run(modelData.action, null)
                }
                onObjectAdded: (index, object) => messageMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => messageMenu.removeItem(object)
            }
        }
    }

    ModalPresenter {
        id: deletePresenter
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: ({ title: "Delete this message?",
                       message: "It's removed for everyone. This can't be undone.",
                       action: "Delete message" })
        onDone: row.chat.deleteMessage(row.messageId)
    }
}
