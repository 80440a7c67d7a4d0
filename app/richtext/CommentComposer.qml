import QtQuick
import QtQuick.Layouts
import Vusk.Kit
import Vusk.RichText
import "Thenable.js" as Thenable

// The box in which a comment, a reply or a changed comment is written: a chip field beside the
// send button, the reference picker below the box or above it. The trimmed markup goes to `send`
// (a thenable of a Bool, or a Bool); the field empties only after a success and cannot be
// changed while a send runs, so nothing typed meanwhile is lost.
Column {
    id: composer
    property string placeholder
    property string initial
    property string icon: "arrow.up"
    property bool attach: false
    property bool autofocus: false
    property bool pickerAbove: false
    // A function, or null.
    property var cancel: null
    property var send: function(markup) { return false }

    property bool sending: false
    readonly property ChipEditor editor: chipEditor
    readonly property bool focused: field.focused
    readonly property bool canSend: CommentKit.canSend(chipEditor.markup, initial, sending)
    readonly property alias field: field
    readonly property alias box: box
    // Cleared when the composer goes, so a send's end changes nothing here afterwards.
    readonly property var life: ({ alive: true })

    function focusField() { field.focusField() }
    function submit() {
        const markup = chipEditor.markup
        if (!CommentKit.canSend(markup, initial, sending)) return
        sending = true
        const life = composer.life
        Thenable.after(send(CommentKit.trimmed(markup)), function(ok) {
            if (!life.alive) return
            if (ok === true) chipEditor.load("")
            composer.sending = false
        })
    }

    spacing: Kit.r(4)
    Component.onCompleted: {
        chipEditor.load(initial)
        // (Qt 6.4's QtQml types declare Qt.callLater a QJSValue property, not a method.)
        if (autofocus) Qt.callLater(composer.focusField) // qmllint disable type
    }
    Component.onDestruction: life.alive = false

    ChipEditor { id: chipEditor }

    ComposerBox {
        id: box
        width: composer.width
        focused: field.focused
        onTapped: field.focusField()

        // One line stands in the middle of the minimum height; more lines grow the box.
        Item {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            implicitHeight: Math.max(Kit.r(26), field.implicitHeight)
            ChipTextField {
                id: field
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                editor: chipEditor
                placeholder: composer.placeholder
                size: 13
                minLines: 1
                maxLines: 12
                lineSpacing: 4
                returnSends: true
                readOnly: composer.sending
                submit: composer.submit
                cancel: composer.cancel
            }
        }
        // Made only where it shows: an image is loaded even while it is hidden.
        Loader {
            active: composer.attach
            visible: active
            Layout.alignment: Qt.AlignBottom
            sourceComponent: Component {
                Item {
                    implicitWidth: Kit.r(26)
                    implicitHeight: Kit.r(26)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "paperclip"
                        size: 13
                        color: Env.theme.muted
                    }
                }
            }
        }
        SendButton {
            objectName: "send"
            Layout.alignment: Qt.AlignBottom
            icon: composer.icon
            enabled: composer.canSend
            onActivated: composer.submit()
        }
    }
    // The pickers are made while the field has the focus: only then can one show, and most
    // composers on a screen are never typed in.
    Loader {
        active: composer.pickerAbove && field.focused
        parent: box
        sourceComponent: ChipPickerAbove {
            objectName: "pickerAbove"
            host: box
            editor: chipEditor
            focused: field.focused
        }
    }
    Loader {
        active: !composer.pickerAbove && field.focused
        x: Kit.r(14)
        sourceComponent: ChipPicker {
            objectName: "pickerBelow"
            editor: chipEditor
            focused: field.focused
        }
    }
}
