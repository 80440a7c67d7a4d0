import QtQuick
import Vusk.Kit

// One line of the list's grid: the name cell takes what the fixed columns leave; `dropped` of the
// two rightmost columns are left out (their cells are never made). Cells are `titles` as plain
// texts, or else the `cells` components, in column order.
Item {
    id: grid
    property var titles: []
    property var cells: []
    property var widths: []
    property int dropped: 0
    readonly property int shown: 6 - dropped
    readonly property real fixed: {
        let sum = 0
        for (let i = 0; i < shown - 1; ++i) sum += Kit.r(widths[i])
        return sum + (shown - 1) * Kit.r(12)
    }

    Row {
        x: Kit.r(28)
        height: parent.height
        spacing: Kit.r(12)
        Repeater {
            model: grid.shown
            delegate: Item {
                id: cell
                required property int index
                objectName: "cell" + index
                width: index === 0 ? Math.max(0, grid.width - 2 * Kit.r(28) - grid.fixed)
                                   : Kit.r(grid.widths[index - 1])
                height: parent.height
                VText {
                    visible: grid.titles.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width)
                    elide: Text.ElideRight
                    text: grid.titles.length > 0 ? grid.titles[cell.index] : ""
                    textFormat: Text.PlainText
                }
                Loader {
                    active: grid.titles.length === 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width)
                    sourceComponent: grid.cells[cell.index]
                }
            }
        }
    }
}
