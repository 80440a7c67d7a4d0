import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.RichText

// The multi-line field in which rich text is typed: the visible text of a ChipEditor, references
// standing as their tokens. While a mention is typed the arrows move the picker's highlight and
// Return or Tab take the entry; without a picker Return sends when asked, Shift- or Alt-Return
// add a line at the end. It grows from `minLines` to `maxLines` lines, then scrolls. The caller
// draws any box around it and places the picker (ChipPicker below it, or ChipPickerAbove).
Item {
    id: field
    property ChipEditor editor
    property string placeholder
    // Before the text scale.
    property real size: 13
    property int minLines: 1
    property int maxLines: 6
    // Extra space between lines, before the text scale.
    property real lineSpacing: 0
    property bool returnSends: false
    property var submit: function() {}
    // A function for Escape, or null.
    property var cancel: null
    // Nothing can be typed, pasted or sent; Escape still cancels.
    property bool readOnly: false
    property RichTextState source: RichTextState
    readonly property bool focused: area.activeFocus
    readonly property alias textArea: area
    // A long paste is going in (see ChipFieldLink.paste).
    readonly property bool filling: link.filling

    function focusField() { area.forceActiveFocus() }

    implicitWidth: Kit.r(240)
    implicitHeight: link.height

    Binding {
        target: field.editor
        when: field.editor !== null
        property: "source"
        value: field.source
    }

    ChipFieldLink {
        id: link
        editor: field.editor
        field: area
        lineSpacing: Kit.r(field.lineSpacing)
        minLines: field.minLines
        maxLines: field.maxLines
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: area.implicitHeight
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        TextArea.flickable: TextArea {
            id: area
            objectName: "area"
            padding: 0
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            readOnly: field.readOnly || link.filling
            placeholderText: field.placeholder
            placeholderTextColor: Env.theme.muted
            Env.fontSize: field.size
            Env.fontWeight: Kit.regular
            font: Env.font
            color: Env.theme.text
            selectionColor: Kit.alpha(Env.theme.accent, 0.3)
            selectedTextColor: Env.theme.text
            Accessible.name: field.placeholder

            Keys.onPressed: (event) => {
                if (!field.editor) return
                if (link.filling) {
                    event.accepted = true
                    return
                }
                if (!field.readOnly && event.matches(StandardKey.Paste) && link.paste()) {
                    event.accepted = true
                    return
                }
                if (field.readOnly) {
                    const escape = event.key === Qt.Key_Escape && field.cancel !== null
                    if (escape) field.cancel()
                    event.accepted = escape || event.key === Qt.Key_Return
                                     || event.key === Qt.Key_Enter
                    return
                }
                const outcome = field.editor.press(event.key, event.modifiers, event.isAutoRepeat,
                                                   field.returnSends)
                switch (outcome) {
                case ChipEditor.Submit:
                    field.submit()
                    event.accepted = true
                    break
                case ChipEditor.FocusNext: {
                    // A text area would type a tab.
                    const next = area.nextItemInFocusChain(true)
                    if (next) next.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                    break
                }
                case ChipEditor.Cancel:
                    if (field.cancel) field.cancel()
                    event.accepted = field.cancel !== null
                    break
                case ChipEditor.Handled:
                    event.accepted = true
                    break
                default:
                    event.accepted = false
                }
            }
        }
    }
}
