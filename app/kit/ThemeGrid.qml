import QtQuick
import Vusk.Kit

// A titled grid of the presets' cards, three to a row: the chosen code's card bordered, the
// workspace's badged; a click on any card reports its code.
Column {
    id: grid
    property string title
    property var presets: []
    property string selected
    property string workspaceDefault
    signal pick(string code)
    readonly property real gap: Kit.r(14)
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(10)
    bottomPadding: Kit.r(26)

    VText {
        text: grid.title
        size: 14
        weight: Kit.semibold
        Accessible.role: Accessible.Heading
    }
    Flow {
        width: grid.width
        spacing: grid.gap
        Repeater {
            model: grid.presets
            delegate: ThemeCard {
                required property var modelData
                objectName: "card." + modelData.name
                width: (grid.width - 2 * grid.gap) / 3
                t: modelData
                chosen: modelData.code === grid.selected
                badged: modelData.code === grid.workspaceDefault
                onClicked: grid.pick(modelData.code)
            }
        }
    }
}
