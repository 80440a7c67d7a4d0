import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The open row: a header with where it lives and its buttons, its title and properties, its
// history with the older part folded, the actions of its kind, and the reply slot.
Item {
    id: view
    property var detail
    readonly property var item: detail ? detail.item : ({})
    readonly property var inbox: AppModel.inbox
    readonly property int box: inbox.inboxBox
    readonly property bool replies: InboxTexts.hasReply(item.kind ?? 0, item.replyThreadId !== undefined)
    property bool showEarlier: false
    // The comment kit's composer goes here; the inbox hands it `send(text)`.
    property alias composerSlot: composer

    function send(text) { return view.inbox.reply(view.item.id, text) }

    Item {
        id: header
        objectName: "header"
        width: parent.width
        height: Kit.r(52)
        Row {
            objectName: "crumb"
            x: Kit.r(24)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            Repeater {
                model: InboxTexts.crumb({ kind: view.item.kind, contextName: view.item.contextName,
                                          reference: view.item.reference ?? "", title: view.item.title,
                                          eventTime: InboxTime.event(view.item.startsAt, view.item.allDay) })
                Row {
                    required property var modelData
                    spacing: Kit.r(6)
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        visible: modelData.symbol.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        name: modelData.symbol
                        size: 12
                        color: Env.theme.muted
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.text
                        weight: modelData.strong ? Kit.semibold : Kit.regular
                        color: modelData.separator ? Kit.alpha(Env.theme.muted, 0.68)
                             : modelData.muted ? Env.theme.muted : Env.theme.text
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            QuietButton {
                objectName: "snoozeButton"
                text: view.box === 2 ? "Unsnooze" : "Snooze"
                C.ToolTip.text: "Snooze (Ctrl+Shift+S)"
                C.ToolTip.visible: hovered && view.box !== 2
                onClicked: view.box === 2 ? view.inbox.snooze(view.item.id, undefined)
                                          : view.inbox.openSnooze(view.item.id)
            }
            QuietButton {
                objectName: "doneButton"
                text: view.box === 3 ? "Move to Inbox" : "Mark done"
                C.ToolTip.text: "Mark done (Ctrl+Backspace)"
                C.ToolTip.visible: hovered && view.box !== 3
                onClicked: view.inbox.done(view.item.id)
            }
            HoverButton {
                objectName: "openButton"
                C.ToolTip.text: InboxTexts.openHelp(view.item.kind ?? 0)
                C.ToolTip.visible: hovered
                contentItem: Item {
                    implicitWidth: Kit.r(28)
                    implicitHeight: Kit.r(28)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "arrow.up.right.square"
                        size: 14
                        color: Env.theme.muted
                    }
                }
                onClicked: view.inbox.openTarget(view.item.id)
            }
            HoverButton {
                id: more
                objectName: "moreButton"
                C.ToolTip.text: "More"
                C.ToolTip.visible: hovered
                contentItem: Item {
                    implicitWidth: Kit.r(28)
                    implicitHeight: Kit.r(28)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 14
                        color: Env.theme.muted
                    }
                }
                onClicked: moreMenu.open()
                C.Menu {
                    id: moreMenu
                    y: more.height
                    C.MenuItem { text: "Mark unread"; onTriggered: view.inbox.markUnread(view.item.id) }
                    C.MenuItem { text: "Unfollow"; onTriggered: view.inbox.unfollow(view.item.id) }
                }
            }
        }
    }
    Rectangle {
        id: rule
        y: header.height
        width: parent.width
        height: 1
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }

    C.ScrollView {
        id: scroll
        objectName: "body"
        y: rule.y + 1
        width: parent.width
        height: parent.height - y - (composer.visible ? composer.height : 0)
        contentWidth: availableWidth
        Column {
            x: Kit.r(28)
            y: Kit.r(24)
            width: scroll.availableWidth - 2 * Kit.r(28)
            spacing: Kit.r(16)
            bottomPadding: Kit.r(24)
            VText {
                objectName: "title"
                width: parent.width
                text: view.item.title ?? ""
                size: 20
                weight: Kit.semibold
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "eventProperties"
                visible: view.item.kind === 4
                spacing: Kit.r(8)
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: InboxTime.event(view.item.startsAt, view.item.allDay)
                    font.strikeout: view.item.cancelled === true
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.item.cancelled ? "Cancelled" : "Going?"
                    color: Env.theme.muted
                    weight: view.item.cancelled ? Kit.medium : Kit.regular
                }
                Repeater {
                    model: view.item.cancelled ? [] : [["Yes", "yes"], ["Maybe", "maybe"], ["No", "no"]]
                    C.AbstractButton {
                        required property var modelData
                        readonly property bool chosen: view.item.rsvp === modelData[1]
                        objectName: "answer_" + modelData[1]
                        anchors.verticalCenter: parent.verticalCenter
                        implicitHeight: Kit.r(28)
                        implicitWidth: answerText.implicitWidth + 2 * Kit.r(12)
                        Accessible.selected: chosen
                        background: Rectangle {
                            radius: Kit.r(7)
                            color: parent.chosen ? Env.theme.accent : "transparent"
                            border.width: parent.chosen ? 0 : 1
                            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
                        }
                        contentItem: VText {
                            id: answerText
                            text: modelData[0]
                            weight: Kit.medium
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: parent.chosen ? Env.theme.onAccent : Env.theme.text
                        }
                        onClicked: AppModel.calendar.respond(view.item.id, modelData[1])
                    }
                }
            }
            C.AbstractButton {
                objectName: "showEarlier"
                visible: !view.showEarlier && view.detail && view.detail.earlier.length > 0
                contentItem: VText {
                    text: view.detail ? "Show " + view.detail.earlier.length + " earlier" : ""
                    size: 12
                    color: Env.theme.muted
                }
                onClicked: view.showEarlier = true
            }
            Repeater {
                model: view.showEarlier && view.detail ? view.detail.earlier : []
                InboxEventLine { width: parent.width; event: modelData }
            }
            Repeater {
                model: view.detail ? view.detail.events : []
                InboxEventLine { width: parent.width; event: modelData }
            }
            Row {
                objectName: "requestActions"
                visible: view.item.kind === 7 && view.item.request !== undefined
                spacing: Kit.r(8)
                topPadding: Kit.r(4)
                ModalButton {
                    kind: "primary"
                    text: "Invite " + (view.item.request ? view.item.request.email : "")
                    onClicked: view.inbox.answer(view.item.id, true)
                }
                ModalButton {
                    kind: "secondary"
                    text: "Decline"
                    onClicked: view.inbox.answer(view.item.id, false)
                }
            }
        }
    }

    Item {
        id: composer
        objectName: "composerSlot"
        visible: view.replies
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? Kit.r(64) : 0
        property string prompt: InboxTexts.replyPrompt(view.item.replyToName ?? "")
    }
}
