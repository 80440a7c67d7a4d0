import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.People

// The person's own out-of-office period: the days, a note with reference chips and three
// switches. Save (while the days are in order) and "Turn off" close the sheet first.
ModalShell {
    id: sheet
    objectName: "outOfOfficeSheet"
    property var item
    property int picking: -1
    signal done(var result)

    crumb: ({ name: "You", symbol: "person" })
    title: "Out of office"
    size: ModalSize.Compact
    action: "Save"
    canSubmit: face.valid
    footerInset: Kit.r(20)
    leading: C.AbstractButton {
        objectName: "turnOff"
        visible: face.canTurnOff
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        contentItem: VText { text: "Turn off"; color: Env.theme.muted }
        onClicked: { sheet.Env.closeModal(); face.turnOff() }
    }
    onSubmit: {
        if (!face.valid) return
        const note = editor.markup
        sheet.Env.closeModal()
        face.save(note)
    }

    AwaySheetLogic { id: face; app: SessionCore }
    ChipEditor { id: editor }
    Component.onCompleted: { face.load(); editor.load(face.storedNote) }

    component DateChip: C.AbstractButton {
        id: chip
        property int index
        property string day
        property string label
        implicitWidth: implicitContentWidth
        implicitHeight: Kit.r(30)
        onClicked: sheet.picking = index
        contentItem: ChipBody {
            height: Kit.r(30)
            label: chip.label
            active: sheet.picking === chip.index
            Env.fontSize: 13
            Env.fontWeight: Kit.medium
            icon: Component {
                SymbolIcon {
                    name: "calendar"
                    size: 11
                    color: sheet.picking === chip.index ? Env.theme.accent : Env.theme.muted
                }
            }
        }
        FloatingPopover {
            anchorItem: chip
            presented: sheet.picking === chip.index
            onDismissed: sheet.picking = -1
            card: Component {
                SingleDatePicker {
                    current: chip.day
                    label: chip.index === 0 ? "First day out" : "Last day out"
                    quick: ["Today", "Tomorrow", "Next week"]
                    canClear: false
                    typed: ""
                    onPick: (day) => { face.pick(chip.index, day); sheet.picking = -1 }
                }
            }
        }
    }

    component Option: ModalSwitch {
        id: option
        property string title
        property string detail
        width: parent ? parent.width : implicitWidth
        contentItem: Column {
            leftPadding: option.indicator.width + option.spacing
            spacing: Kit.r(2)
            VText { text: option.title }
            VText { text: option.detail; size: 12; color: Env.theme.muted }
        }
    }

    ModalBody {
        inset: Kit.r(20)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(18)
        spacing: Kit.r(16)

        ModalField {
            label: "Dates"
            Row {
                spacing: Kit.r(8)
                DateChip { objectName: "firstDay"; index: 0; day: face.starts; label: face.startsLabel; anchors.verticalCenter: parent.verticalCenter }
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "arrow.right"; size: 11; color: Kit.alpha(Env.theme.muted, 0.68) }
                DateChip { objectName: "lastDay"; index: 1; day: face.ends; label: face.endsLabel; anchors.verticalCenter: parent.verticalCenter }
                VText {
                    objectName: "workingDays"
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: Kit.r(2)
                    text: face.workingDays
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
        ModalField {
            label: "Note for people who reach you"
            z: 1
            Column {
                width: parent.width
                spacing: Kit.r(8)
                Item {
                    objectName: "noteBox"
                    z: 1
                    width: parent.width
                    height: Math.max(Kit.r(62), noteField.implicitHeight + 2 * Kit.r(10))
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: Kit.r(8) + 3
                        color: "transparent"
                        border.width: 6
                        border.color: Kit.alpha(Env.theme.accent, noteField.focused ? 0.15 : 0)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Kit.r(8)
                        color: Env.theme.modalSurface
                        border.width: 1
                        border.color: noteField.focused ? Env.theme.accent
                                                        : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
                    }
                    ChipTextField {
                        id: noteField
                        objectName: "noteField"
                        x: Kit.r(12)
                        y: Kit.r(10)
                        width: parent.width - 2 * Kit.r(12)
                        editor: editor
                        placeholder: "Back Monday. For anything urgent, ask @\u2026"
                        size: 14
                        minLines: 2
                        maxLines: 5
                        lineSpacing: 4
                        returnSends: false
                    }
                    ChipPicker {
                        y: Kit.r(66)
                        width: parent.width
                        editor: editor
                        focused: noteField.focused
                    }
                }
                VText {
                    width: parent.width
                    text: "Shows on your profile, in DMs to you and when someone @mentions you. Type @ to add a person, task or doc."
                    size: 12
                    color: Env.theme.muted
                    wrapMode: Text.Wrap
                }
            }
        }
        ModalHairline { width: parent.width }
        Column {
            width: parent.width
            spacing: Kit.r(14)
            Option {
                objectName: "pauseOption"
                title: "Pause notifications while I\u2019m away"
                detail: "Inbox still collects everything for when you\u2019re back."
                checked: face.pause
                onToggled: face.pause = checked
            }
            Option {
                objectName: "blockOption"
                title: "Block my calendar"
                detail: "Adds an all-day Out of office event. People see it when they schedule."
                checked: face.block
                onToggled: face.block = checked
            }
            Option {
                objectName: "declineOption"
                title: "Decline new meetings in this time"
                detail: "With your note as the reason."
                checked: face.decline
                onToggled: face.decline = checked
            }
        }
    }
}
