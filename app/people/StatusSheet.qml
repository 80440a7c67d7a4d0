import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.People

// The person's own status: icon and text, when it clears, the suggestions and the pause switch.
// Save and "Clear status" close the sheet first; the change arrives with the next reload.
ModalShell {
    id: sheet
    objectName: "statusSheet"
    property var item
    property bool choosingIcon: false
    readonly property StatusSheetLogic statusLogic: face
    signal done(var result)

    crumb: ({ name: "You", symbol: "person" })
    title: "Set a status"
    size: ModalSize.Small
    action: "Save"
    footerInset: Kit.r(20)
    leading: C.AbstractButton {
        objectName: "clearStatus"
        visible: face.canClear
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        contentItem: VText { text: "Clear status"; color: Env.theme.muted }
        onClicked: { sheet.Env.closeModal(); face.clear() }
    }
    onSubmit: { face.save(); sheet.Env.closeModal() }

    StatusSheetLogic { id: face; app: SessionCore }
    Component.onCompleted: { face.load(); textField.forceActiveFocus() }

    ModalBody {
        inset: Kit.r(20)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(18)
        spacing: Kit.r(14)

        ModalBox {
            objectName: "statusBox"
            height: Kit.r(40)
            padding: Kit.r(6)
            focused: textField.activeFocus
            C.AbstractButton {
                id: iconButton
                objectName: "iconButton"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                C.ToolTip.text: "Choose status icon"
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                contentItem: StatusTile { objectName: "chosenIcon"; value: face.icon; size: 28 }
                onClicked: sheet.choosingIcon = !sheet.choosingIcon
                FloatingPopover {
                    objectName: "iconPopover"
                    anchorItem: iconButton
                    presented: sheet.choosingIcon
                    plain: true
                    onDismissed: sheet.choosingIcon = false
                    card: Component {
                        StatusIconPicker {
                            face: sheet.statusLogic
                            onPicked: sheet.choosingIcon = false
                        }
                    }
                }
            }
            C.TextField {
                id: textField
                objectName: "statusText"
                width: parent.width - iconButton.width - (parent as Row).spacing
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Status"
                placeholderText: "What's your status?"
                placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                background: Item {}
                padding: 0
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(14, Env.textScale)
                color: Env.theme.text
                text: face.text
                onTextEdited: face.text = text
            }
        }
        Item {
            width: parent.width
            height: segments.height
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Clear after"
                size: 12
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
            }
            ModalSegments {
                id: segments
                objectName: "clearAfter"
                anchors.right: parent.right
                options: face.segmentOptions
                selection: face.segment
                onPicked: (value) => face.segment = value
            }
        }
        Column {
            objectName: "suggestions"
            width: parent.width
            topPadding: Kit.r(12)
            spacing: Kit.r(2)
            Rectangle {
                y: 0
                width: parent.width
                height: Kit.r(1)
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
            }
            VText {
                text: "SUGGESTIONS"
                size: 11
                weight: Kit.semibold
                font.letterSpacing: 0.44
                color: Env.theme.muted
                leftPadding: Kit.r(8)
                bottomPadding: Kit.r(6)
                Accessible.role: Accessible.Heading
            }
            Repeater {
                model: face.suggestions
                delegate: SuggestionRow {
                    required property var modelData
                    required property int index
                    objectName: "suggestion"
                    width: parent.width
                    code: modelData.code
                    text: modelData.text
                    detail: modelData.detail
                    selected: face.suggested === index
                    onClicked: if (face.pick(index)) { sheet.Env.closeModal(); face.handOver() }
                }
            }
        }
        ModalSwitch {
            objectName: "pauseSwitch"
            x: Kit.r(8)
            text: "Pause notifications until cleared"
            checked: face.pause
            onToggled: face.pause = checked
        }
    }
}
