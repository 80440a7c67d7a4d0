import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// Like the pills, with symbols; each titled in its tooltip. `options`: { value, symbol, title }.
Row {
    id: picker
    property var options: []
    property var selection
    signal picked(var value)

    spacing: Kit.r(2)

    Repeater {
        model: picker.options
        delegate: Rectangle {
            id: cell
            required property var modelData
            readonly property bool chosen: modelData.value === picker.selection
            objectName: "iconCell"
            width: Kit.r(26)
            height: Kit.r(22)
            radius: Kit.r(6)
            color: chosen ? Env.theme.faint : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.selected: chosen
            SymbolIcon {
                anchors.centerIn: parent
                name: cell.modelData.symbol
                size: 12
                color: cell.chosen ? Env.theme.text : Env.theme.muted
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    picker.selection = cell.modelData.value
                    picker.picked(cell.modelData.value)
                }
            }
            ToolTip.visible: area.containsMouse
            ToolTip.text: modelData.title
            ToolTip.delay: 600
        }
    }
}
