import QtQuick
import Vusk
import Vusk.Kit
import Vusk.RichText

// A stored rich-text body, read-only. With a mention or a reference it is laid out word by word
// with its chips inline; otherwise it is one plain run (selectable when asked), never read as
// HTML or Markdown. A prefix leads in semibold, a suffix trails in the muted colour.
Item {
    id: rich
    property string text
    property real size: 13
    property real lineHeight: 20
    // Undefined: the theme's text colour.
    property var color: undefined
    property var suffix: undefined
    property bool selectable: false
    property var prefix: undefined
    property RichTextState source: RichTextState

    readonly property color ink: color !== undefined ? color : Env.theme.text
    readonly property string form: cut.form
    readonly property real pitch: cut.linePitch(lineHeight, size, LayoutScale.value)

    // A wrapping text edit lays itself out again to tell its implicit width; its content's width
    // serves.
    implicitWidth: !shown.item ? 0 : form === "document" ? (shown.item as TextEdit).contentWidth
                                                         : (shown.item as Item).implicitWidth
    implicitHeight: shown.item ? (shown.item as Item).implicitHeight : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: form === "rich" ? cut.plain : text

    RichPieceModel {
        id: cut
        text: rich.text
        prefix: rich.prefix
        suffix: rich.suffix
        selectable: rich.selectable
        source: rich.source
    }

    // Each form takes the body's width itself: a loader given a width would ask its item for an
    // implicit width, and a wrapping text edit asked once lays itself out twice at every change.
    Loader {
        id: shown
        sourceComponent: rich.form === "rich" ? flowForm : rich.form === "document" ? documentForm : textForm
    }

    // Fills the document form's edit once the loader has made it: an edit filled while it is
    // being made lays its whole body out again as it completes, before it knows its width.
    PlainRun {
        // The loader still holds the last form's item for a moment after the form moves.
        document: rich.form === "document" ? (shown.item as TextEdit)?.textDocument ?? null : null
        prefix: rich.prefix
        text: rich.text
        suffix: rich.suffix
        color: rich.ink
        muted: Env.theme.muted
        pitch: rich.pitch
    }

    Component {
        id: textForm
        VText {
            objectName: "plainText"
            width: rich.width
            text: rich.text
            size: rich.size
            weight: Kit.regular
            color: rich.ink
            wrapMode: Text.Wrap
            lineHeightMode: rich.pitch > 0 ? Text.FixedHeight : Text.ProportionalHeight
            lineHeight: rich.pitch > 0 ? rich.pitch : 1
        }
    }

    Component {
        id: documentForm
        TextEdit {
            objectName: "plainDocument"
            width: rich.width
            readOnly: true
            selectByMouse: rich.selectable
            activeFocusOnPress: rich.selectable
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            Env.fontSize: rich.size
            Env.fontWeight: Kit.regular
            font: Env.font
            color: rich.ink
            selectionColor: Kit.alpha(Env.theme.accent, 0.3)
            selectedTextColor: rich.ink
        }
    }

    Component {
        id: flowForm
        RichFlow {
            objectName: "flow"
            width: rich.width
            lineHeight: Kit.r(rich.lineHeight)
            pieces: cut
            Env.fontSize: rich.size
            Env.fontWeight: Kit.regular
            font: Env.font
            color: rich.ink
            mutedColor: Env.theme.muted
            word: Component {
                Text {
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            chip: Component {
                RefChip {
                    property string piece
                    size: rich.size
                    sidePadding: piece === "ref" ? Kit.r(1) : 0
                    source: rich.source
                    Accessible.ignored: true
                }
            }
        }
    }
}
