import QtQuick
import Vusk.Kit
import Vusk.RichText

// The floating list of references offered while a mention is typed: the editor's results under
// their kinds' headings, the highlighted one marked. Nothing at all shows without the focus or
// without entries.
Item {
    id: picker
    property ChipEditor editor
    // The host field has the keyboard focus.
    property bool focused: false
    readonly property bool shown: focused && editor !== null && editor.offering

    visible: shown
    width: Kit.r(320)
    height: shown ? list.implicitHeight + 2 * Kit.r(6) : 0
    Accessible.role: Accessible.List

    // Made while the picker shows: every composer holds a picker, and most never show one.
    Loader {
        anchors.fill: surface
        active: picker.shown
        sourceComponent: Component {
            CardShadow {
                radius: surface.radius
                blur: 16
                offset: 12
                color: Kit.alpha(Theme.color("#0B1222"), 0.16)
            }
        }
    }
    Rectangle {
        id: surface
        objectName: "surface"
        anchors.fill: parent
        radius: Kit.r(12)
        color: Env.theme.window
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)
    }
    Column {
        id: list
        x: Kit.r(6)
        y: Kit.r(6)
        width: parent.width - 2 * Kit.r(6)
        Repeater {
            model: picker.shown ? picker.editor.rows : []
            delegate: Column {
                required property var modelData
                width: list.width
                Item {
                    objectName: "heading"
                    visible: modelData.heading.length > 0
                    width: parent.width
                    height: visible ? heading.implicitHeight + Kit.r(8) + Kit.r(4) : 0
                    VText {
                        id: heading
                        x: Kit.r(8)
                        y: Kit.r(8)
                        width: parent.width - 2 * Kit.r(8)
                        text: modelData.heading
                        size: 11
                        weight: Kit.semibold
                        color: Env.theme.muted
                    }
                }
                ChipPickerRow {
                    row: modelData
                    highlighted: modelData.index === picker.editor.picked
                    onHovered: picker.editor.picked = modelData.index
                    onPicked: picker.editor.pickAt(modelData.index)
                }
            }
        }
    }
}
