import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Inbox

// The open row: a header with where it lives and its buttons, its title and properties, its
// history with the older part folded (a task, once read, shows its own activity instead), the
// actions of its kind, and the reply or comment box pinned below. The preview makes one view per
// open row, so the fold and a text typed but not sent go with it.
Item {
    id: view
    property var detail
    readonly property var item: detail ? detail.item : ({})
    readonly property InboxState inbox: InboxState
    readonly property int statusCount: Shared.workflowStates ? Shared.workflowStates.count : 0
    readonly property int box: inbox.box
    readonly property var issue: item.kind === 1 && inbox.issue ? inbox.issue.issue : undefined
    readonly property bool replies: InboxTexts.hasReply(item.kind ?? 0, item.replyThreadId !== undefined)
    // A task read from the cache shows its activity and takes comments; until then it shows
    // the plain history and no box.
    readonly property bool taskActivity: issue !== undefined
    readonly property bool pinnedBox: replies || taskActivity
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property color faintLine: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    property bool showEarlier: false

    // The reply, then the row marked read in the workspace it went to.
    function send(markup) { return view.inbox.reply(view.item.id, markup) }

    Item {
        id: header
        objectName: "header"
        width: parent.width
        height: Kit.r(52)
        Row {
            objectName: "crumb"
            x: Kit.r(24)
            width: Math.max(0, buttons.x - x - Kit.r(8))
            clip: true
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            ProjectSquare {
                objectName: "crumbSquare"
                visible: view.issue !== undefined
                anchors.verticalCenter: parent.verticalCenter
                projectColor: view.issue ? view.issue.project.color : ""
                size: 8
            }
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
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            InboxHeaderButton {
                objectName: "snoozeButton"
                anchors.verticalCenter: parent.verticalCenter
                text: view.box === 2 ? "Unsnooze" : "Snooze"
                symbol: view.box === 2 ? "clock.arrow.circlepath" : "clock"
                help: view.box === 2 ? "" : "Snooze (Ctrl+Shift+S)"
                onClicked: view.box === 2 ? view.inbox.snooze(view.item.id, undefined)
                                          : view.inbox.openSnooze(view.item.id)
            }
            InboxHeaderButton {
                objectName: "doneButton"
                anchors.verticalCenter: parent.verticalCenter
                text: view.box === 3 ? "Move to Inbox" : "Mark done"
                symbol: view.box === 3 ? "tray.and.arrow.up" : "checkmark"
                help: view.box === 3 ? "" : "Mark done (Ctrl+Backspace)"
                onClicked: view.inbox.done(view.item.id)
            }
            HoverButton {
                objectName: "openButton"
                anchors.verticalCenter: parent.verticalCenter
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
                anchors.verticalCenter: parent.verticalCenter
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
                // The menu is made the first time it is asked for.
                onClicked: {
                    moreMenu.active = true
                    const menu = moreMenu.item as PopupMenu
                    menu.open()
                }
                Loader {
                    id: moreMenu
                    objectName: "moreMenuSlot"
                    active: false
                    sourceComponent: Component {
                        PopupMenu {
                            y: more.height
                            C.MenuItem { text: "Mark unread"; onTriggered: view.inbox.markUnread(view.item.id) }
                            C.MenuItem { text: "Unfollow"; onTriggered: view.inbox.unfollow(view.item.id) }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        id: rule
        y: header.height
        width: parent.width
        height: 1
        color: view.hairline
    }

    C.ScrollView {
        id: scroll
        objectName: "body"
        y: rule.y + 1
        width: parent.width
        height: parent.height - y - composer.height
        contentWidth: availableWidth
        C.ScrollBar.vertical.policy: C.ScrollBar.AlwaysOn
        Column {
            x: Kit.r(28)
            y: Kit.r(24)
            width: scroll.availableWidth - 2 * Kit.r(28)
            spacing: Kit.r(16)
            bottomPadding: Kit.r(24)
            TextEdit {
                objectName: "title"
                width: parent.width
                text: view.item.title ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Env.theme.text
                selectionColor: Kit.alpha(Env.theme.accent, 0.35)
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(20, Env.textScale)
                font.weight: Kit.semibold
            }

            // A task's status, assignee, due day and project, once its task is read.
            Loader {
                active: view.issue !== undefined
                visible: active
                sourceComponent: Component {
                    Row {
                        objectName: "taskProperties"
                        spacing: Kit.r(6)
                        PropertyButton {
                            id: statusChip
                            objectName: "statusChip"
                            anchors.verticalCenter: parent.verticalCenter
                            style: "chip"
                            floating: false
                            help: "Change status"
                            label: Row {
                                spacing: Kit.r(6)
                                StatusIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    status: view.issue ? view.issue.state : undefined
                                    size: 13
                                }
                                VText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: view.issue ? view.issue.state.name : ""
                                }
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron.down"
                                    size: 9
                                    color: Env.theme.muted
                                }
                            }
                            content: PropertyPicker {
                                objectName: "statusPicker"
                                table: Pickers.status(view.statusCount >= 0 ? view.inbox.statuses() : [],
                                                      view.issue ? view.issue.state.id : undefined)
                                onPick: (id) => Shared.moveTask(view.issue.id, id)
                                onDismiss: statusChip.open = false
                            }
                        }
                        InboxChip {
                            objectName: "assigneeChip"
                            visible: view.issue !== undefined && view.issue.assigneeId !== undefined
                                     && view.issue.assigneeName !== undefined
                            anchors.verticalCenter: parent.verticalCenter
                            Avatar {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 18
                                name: view.issue ? (view.issue.assigneeName ?? "") : ""
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.issue ? (view.issue.assigneeName ?? "") : ""
                            }
                        }
                        InboxChip {
                            objectName: "dueChip"
                            visible: view.issue !== undefined && view.issue.dueDate !== undefined
                            anchors.verticalCenter: parent.verticalCenter
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "calendar"
                                color: Env.theme.muted
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.issue && view.issue.dueDate !== undefined
                                      ? "Due " + TaskMarks.dueShort(view.issue.dueDate) : ""
                            }
                        }
                        InboxChip {
                            objectName: "projectChip"
                            anchors.verticalCenter: parent.verticalCenter
                            ProjectSquare {
                                anchors.verticalCenter: parent.verticalCenter
                                projectColor: view.issue ? view.issue.project.color : ""
                                size: 8
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.issue ? view.issue.project.name : ""
                            }
                        }
                    }
                }
            }

            Loader {
                active: view.item.kind === 4
                visible: active
                sourceComponent: Component {
                    Row {
                        objectName: "eventProperties"
                        spacing: Kit.r(6)
                        InboxChip {
                            objectName: "timeChip"
                            anchors.verticalCenter: parent.verticalCenter
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "calendar"
                                color: Env.theme.muted
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: InboxTime.event(view.item.startsAt, view.item.allDay)
                                font.strikeout: view.item.cancelled === true
                            }
                        }
                        Item { width: Kit.r(6); height: 1 }
                        VText {
                            objectName: "going"
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.item.cancelled ? "Cancelled" : "Going?"
                            size: 13
                            color: Env.theme.muted
                            weight: view.item.cancelled ? Kit.medium : Kit.regular
                        }
                        Repeater {
                            model: view.item.cancelled ? [] : [["Yes", "yes"], ["Maybe", "maybe"], ["No", "no"]]
                            C.AbstractButton {
                                id: answer
                                required property var modelData
                                readonly property bool chosen: view.item.rsvp === modelData[1]
                                objectName: "answer_" + modelData[1]
                                anchors.verticalCenter: parent.verticalCenter
                                implicitHeight: Kit.r(28)
                                implicitWidth: contentItem.implicitWidth + 2 * Kit.r(12)
                                Accessible.selected: chosen
                                background: Rectangle {
                                    radius: Kit.r(7)
                                    color: answer.chosen ? Env.theme.accent : "transparent"
                                    border.width: answer.chosen ? 0 : 1
                                    border.color: view.hairline
                                }
                                contentItem: VText {
                                    text: modelData[0]
                                    size: 13
                                    weight: Kit.medium
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: answer.chosen ? Env.theme.onAccent : Env.theme.text
                                }
                                onClicked: Shared.respondToEvent(view.item.id, modelData[1])
                            }
                        }
                    }
                }
            }

            Loader {
                active: view.taskActivity
                visible: active
                width: parent.width
                // The tasks' section, as their screen shows it but without the comment box.
                source: Screens.source(Screens.TaskActivity)
                onLoaded: {
                    item.objectName = "taskActivity"
                    item.inbox = true
                    item.issueId = Qt.binding(() => view.issue ? view.issue.id : "")
                }
            }

            // The event history of every other row: the older part once unfolded, then the
            // latest under the divider.
            HistoryLines {
                objectName: "earlierLines"
                width: parent.width
                detail: view.showEarlier && !view.taskActivity ? view.detail : undefined
                earlier: true
                fill: scroll.height
            }
            Row {
                id: divider
                objectName: "historyDivider"
                visible: !view.taskActivity
                width: parent.width
                topPadding: Kit.r(4)
                spacing: Kit.r(8)
                VText {
                    id: dividerTitle
                    objectName: "dividerTitle"
                    anchors.verticalCenter: dividerRule.verticalCenter
                    text: InboxTexts.dividerTitle(view.item.newCount ?? 0)
                    size: 11
                    weight: Kit.semibold
                    color: Env.theme.muted
                }
                VText {
                    id: dividerCount
                    objectName: "dividerCount"
                    visible: (view.item.newCount ?? 0) > 0
                    anchors.verticalCenter: dividerRule.verticalCenter
                    text: String(view.item.newCount ?? 0)
                    size: 11
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                Rectangle {
                    id: dividerRule
                    y: divider.topPadding + dividerTitle.implicitHeight / 2
                    width: divider.width - dividerTitle.width - divider.spacing
                           - (dividerCount.visible ? dividerCount.width + divider.spacing : 0)
                    height: 1
                    color: view.faintLine
                }
            }
            HistoryLines {
                objectName: "lines"
                width: parent.width
                detail: !view.taskActivity ? view.detail : undefined
                // A line past the pane's height below the first is below the first screenful
                // whatever stands above them: it is made after the first frame.
                fill: scroll.height
            }
            C.AbstractButton {
                objectName: "showEarlier"
                visible: !view.taskActivity && !view.showEarlier && view.detail !== undefined
                         && view.detail.earlier.length > 0
                contentItem: VText {
                    text: view.detail ? InboxTexts.showEarlier(view.detail.earlier.length) : ""
                    size: 12
                    color: Env.theme.muted
                }
                onClicked: view.showEarlier = true
            }

            Loader {
                active: view.item.kind === 5 && view.item.channelId !== undefined
                visible: active
                sourceComponent: Component {
                    Item {
                        objectName: "callActions"
                        width: callBack.implicitWidth
                        height: callBack.implicitHeight + Kit.r(4)
                        ModalButton {
                            id: callBack
                            objectName: "callBack"
                            y: Kit.r(4)
                            kind: "primary"
                            text: "Call back"
                            SymbolIcon { name: "phone"; size: 12; color: Env.theme.onAccent }
                            onClicked: Shared.joinHuddle(view.item.channelId)
                        }
                    }
                }
            }
            Loader {
                active: view.item.kind === 7 && view.item.request !== undefined
                visible: active
                sourceComponent: Component {
                    Row {
                        objectName: "requestActions"
                        spacing: Kit.r(8)
                        topPadding: Kit.r(4)
                        ModalButton {
                            kind: "primary"
                            text: "Invite " + (view.item.request ? view.item.request.email : "")
                            SymbolIcon { name: "envelope"; size: 12; color: Env.theme.onAccent }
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
        }
    }

    // The reply box of threads, and of pages and updates with a thread to join; a read task's
    // comment box.
    Item {
        id: composer
        objectName: "composerSlot"
        visible: view.pinnedBox
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? reply.implicitHeight + Kit.r(12) + Kit.r(20) : 0
        Rectangle {
            width: parent.width
            height: 1
            color: view.faintLine
        }
        Loader {
            id: reply
            active: view.pinnedBox
            x: Kit.r(28)
            y: Kit.r(12)
            width: parent.width - 2 * Kit.r(28)
            sourceComponent: view.taskActivity ? taskBox : replyBox
        }
        // The tasks' comment box, pinned under the activity.
        Component {
            id: taskBox
            Loader {
                source: Screens.source(Screens.TaskComposer)
                onLoaded: {
                    item.objectName = "taskComposer"
                    item.pinned = true
                    item.issueId = Qt.binding(() => view.issue ? view.issue.id : "")
                }
            }
        }
        Component {
            id: replyBox
            CommentComposer {
                objectName: "replyComposer"
                placeholder: InboxTexts.replyPrompt(view.item.replyToName ?? "")
                initial: ""
                icon: "arrow.up"
                attach: false
                autofocus: false
                pickerAbove: true
                cancel: null
                send: view.send
            }
        }
    }
}
