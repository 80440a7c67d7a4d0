import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Chat

// Edits a channel's description and linked project. Nothing is written while typing; Save
// closes the sheet first and then writes only what changed, against the channel as it was when
// the sheet opened.
ModalShell {
    id: sheet
    objectName: "channelDetailsSheet"
    property ChatPane pane
    property string description
    property string project
    signal done(var result)

    ChannelDetailsLogic { id: logic; pane: sheet.pane }

    crumb: ({ name: logic.title, symbol: logic.crumbSymbol })
    title: "Channel details"
    size: ModalSize.Medium
    action: "Save"
    canSubmit: true
    footerInset: Kit.r(16)
    // The sidebar's project chip, the one the new-channel sheet shows: a pick comes back through
    // its `projectPicked`.
    leading: Loader {
        source: Screens.source(Screens.LinkProject)
        onLoaded: {
            item.project = Qt.binding(() => sheet.project)
            item.projectPicked.connect((id) => sheet.project = id)
        }
    }
    onSubmit: {
        const typed = sheet.description
        const picked = sheet.project
        Env.closeModal()
        logic.save(typed, picked)
    }

    Component.onCompleted: {
        description = logic.description
        project = logic.projectId
        descriptionField.forceActiveFocus()
    }

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(16)

        ModalField {
            label: "Description"
            note: "optional"
            ModalBox {
                height: Kit.r(36)
                padding: Kit.r(12)
                focused: descriptionField.activeFocus
                C.TextField {
                    id: descriptionField
                    objectName: "descriptionField"
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Description"
                    placeholderText: "What is this channel for?"
                    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                    background: Item {}
                    padding: 0
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    color: Env.theme.text
                    text: sheet.description
                    onTextEdited: sheet.description = text
                }
            }
        }
    }
}
