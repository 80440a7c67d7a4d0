import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Chat

// The box a person writes a message in: pending files, notices for mentioned teammates who are
// away, the chip field, attach and send. Return sends; Shift- or Alt-Return breaks the line.
Column {
    id: composer
    property string channelId
    property string parentId
    property string placeholder
    // Files handed over by the screen (the thread's composer is never given any).
    function take(urls) { state.add(urls) }
    property ChatPane pane
    readonly property alias state: state
    readonly property alias editor: editor
    readonly property alias field: field

    leftPadding: Kit.r(24)
    rightPadding: Kit.r(24)
    topPadding: Kit.r(8)
    bottomPadding: Kit.r(16) + 2
    spacing: Kit.r(8)

    ChipEditor { id: editor }
    ComposerLogic {
        id: state
        editor: editor
        pane: composer.pane
        channelId: composer.channelId
        parentId: composer.parentId
        onFocusRequested: field.focusField()
    }

    onParentIdChanged: field.focusField()
    Component.onCompleted: field.focusField()

    ChipPickerAbove {
        editor: editor
        focused: field.focused
        host: composer
    }

    // Made while files wait to be sent.
    Loader {
        active: state.files.length > 0
        visible: active
        width: composer.width - 2 * Kit.r(24) - 2 * Kit.r(14)
        x: Kit.r(24) + Kit.r(14)
        sourceComponent: Flickable {
            objectName: "fileStrip"
            height: files.implicitHeight + Kit.r(4)
            contentWidth: files.implicitWidth
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: files
                y: Kit.r(4)
                spacing: Kit.r(6)
                // Through the composer: inside this component, a bare `state` is the item's own.
                Repeater {
                    objectName: "fileChips"
                    model: composer.state.files
                    FileChip {
                        required property var modelData
                        file: modelData
                        onRemoved: composer.state.remove(modelData.id)
                    }
                }
            }
        }
    }

    Repeater {
        model: state.away
        Row {
            required property var modelData
            objectName: "awayNotice"
            leftPadding: Kit.r(4)
            rightPadding: Kit.r(4)
            spacing: Kit.r(6)
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "airplane"
                size: 10
                color: Away.icon
            }
            VText {
                text: modelData.sentence
                size: 12
                weight: Kit.medium
                color: Away.text
            }
            VText {
                visible: modelData.note.length > 0
                text: modelData.note
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Rectangle {
        id: box
        objectName: "composerBox"
        width: composer.width - 2 * Kit.r(24)
        height: boxRow.implicitHeight + 2 * Kit.r(8)
        radius: Kit.r(10)
        color: Env.theme.window
        border.width: 1
        border.color: field.focused ? Kit.alpha(Env.theme.accent, 0.6)
                                    : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        TapHandler { onTapped: field.focusField() }

        Row {
            id: boxRow
            x: Kit.r(14)
            y: Kit.r(8)
            spacing: Kit.r(6)
            ChipTextField {
                id: field
                objectName: "composerField"
                width: box.width - Kit.r(14) - Kit.r(8) - 2 * Kit.r(26) - 2 * Kit.r(6)
                height: Math.max(implicitHeight, Kit.r(26))
                editor: editor
                placeholder: composer.placeholder
                size: 14
                minLines: 1
                maxLines: 10
                lineSpacing: 4
                returnSends: true
                submit: function() { state.send() }
            }
            HoverButton {
                objectName: "attach"
                anchors.bottom: parent.bottom
                width: Kit.r(26)
                height: Kit.r(26)
                Accessible.name: "Attach files"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Attach files"
                contentItem: Item {
                    SymbolIcon { anchors.centerIn: parent; name: "paperclip"; size: 13; color: Env.theme.muted }
                }
                onClicked: picker.setSource("AttachPanel.qml", { logic: state, parentWindow: composer.Window.window })
            }
            ChatSendButton {
                objectName: "send"
                anchors.bottom: parent.bottom
                enabled: state.canSend
                onClicked: state.send()
            }
        }
    }

    // Made anew at each attach; it opens as it is made.
    Loader { id: picker; objectName: "attachPanel" }
}
