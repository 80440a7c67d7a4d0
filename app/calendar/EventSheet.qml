import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Vusk
import Vusk.Kit
import Vusk.Calendar

// Creates an event or edits one: title, times, repeat, guests with their free/busy line,
// calendar and show-me-as, links, notes. Save (also Ctrl+Return) closes the sheet once the event
// is in; Delete event closes it first. The sheet is given its request: {contextId, start, end,
// allDay, guests}.
ModalShell {
    id: sheet
    objectName: "eventSheet"
    signal done(var result)
    property var item
    readonly property alias draft: draft

    crumb: ({ name: "Calendar", symbol: "calendar" })
    title: draft.heading
    size: ModalSize.Medium
    action: "Save"
    canSubmit: draft.ready
    footerInset: Kit.r(24)
    leading: T.Button {
        id: deleteButton
        objectName: "deleteEvent"
        visible: draft.canDelete
        padding: 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        contentItem: VText {
            text: "Delete event"
            size: 13
            color: Pace.stalledText
            opacity: deleteButton.down ? 0.7 : 1
        }
        background: null
        onClicked: draft.remove()
    }
    onSubmit: draft.save()

    EventDraft {
        id: draft
        app: SessionCore
        onDismiss: sheet.Env.closeModal()
        onFocusTitle: titleField.forceActiveFocus()
    }

    Component.onCompleted: draft.load(sheet.item ?? ({}))

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: 0
        spacing: Kit.r(14)

        Item {
            width: parent.width
            height: titleField.implicitHeight + Kit.r(2)
            ModalTitleField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                prompt: "Event title"
                focus: true
                text: draft.title
                onTextEdited: draft.title = text
            }
        }
        EventFormRow {
            symbol: "clock"
            Column {
                spacing: Kit.r(6)
                EventTimes { draft: draft }
                FreeBusyLine { draft: draft }
            }
        }
        EventFormRow {
            symbol: "arrow.2.squarepath"
            RepeatChips { draft: draft }
        }
        EventFormRow {
            id: guestRow
            symbol: "person.2"
            GuestChips { draft: draft; width: guestRow.room }
        }
        EventFormRow {
            symbol: "calendar"
            CalendarChips { draft: draft }
        }
        EventFormRow {
            symbol: "link"
            LinkChips { draft: draft }
        }
        Item {
            width: parent.width
            height: Kit.r(2) + Kit.r(1)
            Rectangle {
                y: Kit.r(2)
                width: parent.width
                height: Kit.r(1)
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
            }
        }
        Item {
            objectName: "notesArea"
            width: parent.width
            height: Kit.r(64)
            Env.fontSize: 13
            Env.fontWeight: Kit.regular
            VText {
                y: Kit.r(1)
                visible: draft.notes.length === 0
                text: "Add notes or an agenda…"
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            C.ScrollView {
                anchors.fill: parent
                C.TextArea {
                    objectName: "notesField"
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 0
                    bottomPadding: 0
                    background: null
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    selectByMouse: true
                    font: Env.font
                    color: Env.theme.text
                    text: draft.notes
                    onTextChanged: draft.notes = text
                }
            }
        }
    }
}
