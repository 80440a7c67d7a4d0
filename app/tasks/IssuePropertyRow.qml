import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One row of the task's properties: its title, then the value in a row-style button that opens
// its picker, drawn 7 points further left so the button's text lines up with plain values. With
// `fixed` the value is shown without a button, under the help text as its tooltip.
PropertyRow {
    id: row
    property string help
    property bool floating: false
    property bool fixed: false
    property Component face
    property Component picker
    readonly property alias button: button

    width: parent ? parent.width : implicitWidth

    Item {
        width: Math.max(0, (row.fixed ? still.implicitWidth + 2 * Kit.r(7) : button.implicitWidth) - Kit.r(7))
        height: row.fixed ? still.implicitHeight : button.implicitHeight
        PropertyButton {
            id: button
            objectName: "button"
            visible: !row.fixed
            x: -Kit.r(7)
            style: "row"
            help: row.help
            floating: row.floating
            label: row.face
            content: row.picker
        }
        Loader {
            id: still
            objectName: "fixed"
            visible: row.fixed
            active: row.fixed
            sourceComponent: row.face
            HoverHandler { id: stillHover }
            C.ToolTip.visible: stillHover.hovered
            C.ToolTip.text: row.help
            C.ToolTip.delay: 600
        }
    }
}
