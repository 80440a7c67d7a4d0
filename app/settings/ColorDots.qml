import QtQuick
import Vusk.Kit

// The palette's dots; the one equal to `selection` (case ignored) is ringed, a click reports the
// entry as the palette writes it.
Row {
    id: dots
    property var colors: []
    property string selection
    signal picked(string color)
    spacing: Kit.r(8)
    leftPadding: -Kit.r(2)

    Repeater {
        model: dots.colors
        delegate: Item {
            id: dot
            required property string modelData
            required property int index
            readonly property bool selected: dots.selection.toUpperCase() === modelData.toUpperCase()
            objectName: "dot." + index
            width: Kit.r(26)
            height: Kit.r(26)
            Accessible.role: Accessible.Button
            Accessible.name: "Color " + modelData
            Accessible.checked: selected
            Rectangle {
                anchors.centerIn: parent
                width: Kit.r(22)
                height: width
                radius: width / 2
                color: Theme.color(dot.modelData)
            }
            Rectangle {
                objectName: "ring"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1.5
                border.color: dot.selected ? Theme.color(dot.modelData) : "transparent"
            }
            TapHandler { onTapped: dots.picked(dot.modelData) }
        }
    }
}
