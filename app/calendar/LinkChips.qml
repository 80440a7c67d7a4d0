import QtQuick
import Vusk.Kit
import Vusk.Calendar

// The channel and the project the event is linked to.
Row {
    id: linkRow
    required property EventDraft draft
    spacing: Kit.r(6)

    PropertyButton {
        objectName: "channelChip"
        help: "Channel for this event"
        label: Row {
            spacing: Kit.r(4)
            VText { anchors.verticalCenter: parent.verticalCenter; text: "#"; color: Env.theme.muted }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: linkRow.draft.channelName
                color: linkRow.draft.channelSet ? Env.theme.text : Env.theme.muted
            }
        }
        content: PropertyPicker {
            table: linkRow.draft.channelTable
            onPick: id => linkRow.draft.pickChannel(id)
            onDismiss: Env.closeFloating()
        }
    }
    PropertyButton {
        objectName: "projectChip"
        help: "Project"
        label: Item {
            readonly property bool linked: linkRow.draft.projectChip !== undefined
            implicitWidth: linked ? project.implicitWidth : placeholder.implicitWidth
            implicitHeight: Math.max(project.implicitHeight, placeholder.implicitHeight)
            ProjectChip {
                id: project
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.linked
                project: linkRow.draft.projectChip
                size: 12
            }
            Row {
                id: placeholder
                anchors.verticalCenter: parent.verticalCenter
                visible: !parent.linked
                spacing: Kit.r(6)
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "checkmark.circle"; color: Env.theme.muted }
                VText { anchors.verticalCenter: parent.verticalCenter; text: "Project"; color: Env.theme.muted }
            }
        }
        content: PropertyPicker {
            table: linkRow.draft.projectTable
            onPick: id => linkRow.draft.pickProject(id)
            onDismiss: Env.closeFloating()
        }
    }
}
