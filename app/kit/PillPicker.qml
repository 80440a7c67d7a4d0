import QtQuick
import Vusk.Kit

// A compact row of text pills; the chosen one on a faint rounded fill. `options`: { value, title }.
Row {
    id: picker
    property var options: []
    property var selection
    signal picked(var value)

    spacing: Kit.r(2)

    Repeater {
        model: picker.options
        delegate: Rectangle {
            id: pill
            required property var modelData
            readonly property bool chosen: modelData.value === picker.selection
            objectName: "pill"
            width: label.implicitWidth + 2 * Kit.r(9)
            height: label.implicitHeight + 2 * Kit.r(4)
            radius: Kit.r(6)
            color: chosen ? Env.theme.faint : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.selected: chosen
            VText {
                id: label
                anchors.centerIn: parent
                text: pill.modelData.title
                size: 12
                weight: pill.chosen ? Kit.medium : Kit.regular
                color: pill.chosen ? Env.theme.text : Env.theme.muted
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    picker.selection = pill.modelData.value
                    picker.picked(pill.modelData.value)
                }
            }
        }
    }
}
