import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.RichText

// One reference inside rendered rich text: a person, page, task, project or channel, or a link to
// one comment on such an item. Its face, colours and help come from RefChips.look; a click opens
// the item, or the comment through the app's router. A gone chip stays clickable.
Item {
    id: chip
    // {kind, id, label, comment}
    property var ref
    // The catalogue's entry (a RefItem), or undefined.
    property var item
    property bool gone: false
    // The surrounding text's size before the text scale; task and project faces keep 13.
    property real size: Env.fontSize
    // Clear space left and right of the face.
    property real sidePadding: 0
    property RichTextState source: RichTextState
    readonly property var look: RefChips.look(ref, item, gone, size, Env.theme)
    readonly property real fontSize: look.fontSize > 0 ? look.fontSize : size

    implicitWidth: face.width + 2 * sidePadding
    implicitHeight: face.height
    opacity: look.opacity
    Accessible.role: Accessible.Link
    Accessible.name: look.text

    Rectangle {
        id: face
        objectName: "face"
        x: chip.sidePadding
        y: (chip.height - height) / 2
        width: row.implicitWidth + 2 * Kit.r(chip.look.padX)
        height: chip.look.height > 0 ? Kit.r(chip.look.height) : row.implicitHeight + 2 * Kit.r(chip.look.padY)
        radius: Kit.r(chip.look.radius)
        color: chip.look.fill
        border.width: chip.look.border.a > 0 ? 1 : 0
        border.color: chip.look.border

        Row {
            id: row
            anchors.centerIn: parent
            spacing: Kit.r(chip.look.spacing)
            // A chip shows at most one of these marks; only that one is made.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                visible: item !== null
                sourceComponent: chip.look.status !== undefined ? statusMark
                                 : chip.look.square ? squareMark
                                 : chip.look.symbol.length > 0 ? symbolMark : null
            }
            VText {
                objectName: "lead"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: chip.look.lead
                size: chip.fontSize
                weight: Kit.medium
                color: chip.look.leadColor
                font.strikeout: chip.look.struck
            }
            VText {
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                text: chip.look.text
                size: chip.fontSize
                weight: Kit.medium
                color: chip.look.textColor
                font.strikeout: chip.look.struck
            }
            VText {
                objectName: "tail"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: chip.look.tail
                size: chip.fontSize
                weight: Kit.regular
                color: chip.look.tailColor
                font.strikeout: chip.look.struck
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: if (chip.source) chip.source.openChip(chip.ref)
    }
    ToolTip.visible: hover.hovered && look.help.length > 0
    ToolTip.text: look.help
    ToolTip.delay: 600

    Component {
        id: statusMark
        StatusIcon {
            status: chip.look.status
            size: 12
        }
    }
    Component {
        id: squareMark
        ProjectSquare {
            projectColor: chip.look.squareColor
            size: 8
        }
    }
    Component {
        id: symbolMark
        SymbolIcon {
            name: chip.look.symbol
            size: chip.look.symbolSize
            color: chip.look.symbolColor
        }
    }
}
