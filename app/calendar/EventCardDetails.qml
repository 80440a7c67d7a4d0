import QtQuick
import Vusk.Kit
import Vusk.Calendar

// The card's details: who is invited and how they answered, the links to the event's channel
// and project, and the notes.
Column {
    id: details
    property var face
    readonly property bool dark: Env.theme.isDark

    CardDivider {}
    Column {
        x: Kit.r(16)
        width: details.width - 2 * Kit.r(16)
        topPadding: Kit.r(16)
        bottomPadding: Kit.r(16)
        spacing: Kit.r(10)

        GuestsRow {
            objectName: "guests"
            visible: details.face.showsGuests
            face: details.face
            width: parent.width
        }
        EventLinkRow {
            objectName: "channelRow"
            visible: details.face.showsChannel
            width: parent.width
            title: details.face.channelName
            note: "chat for this event"
            icon: Component {
                VText { text: "#"; size: 13; weight: Kit.semibold; color: Env.theme.muted }
            }
            onOpen: {
                Env.closeFloating()
                details.face.openChannel()
            }
        }
        EventLinkRow {
            objectName: "projectLink"
            visible: details.face.showsProjectLink
            width: parent.width
            title: details.face.projectName
            note: "project"
            icon: Component {
                ProjectSquare { projectColor: details.face.projectColor; size: 9 }
            }
            onOpen: {
                Env.closeFloating()
                details.face.openProject()
            }
        }
        TextEdit {
            objectName: "notes"
            visible: text.length > 0
            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: details.face.notes
            font: Env.font
            color: Kit.alpha(Env.theme.text, details.dark ? 0.82 : 0.8)
            selectionColor: Kit.alpha(Env.theme.accent, 0.3)
        }
    }
}
