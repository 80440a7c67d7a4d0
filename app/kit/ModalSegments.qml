import QtQuick
import Vusk.Kit

// A segmented control over `options` ({ value, title }); the one equal to `selection` sits on a
// raised plate.
Rectangle {
    id: segments
    property var options: []
    property var selection
    signal picked(var value)

    implicitWidth: row.implicitWidth + 2 * Kit.r(2)
    implicitHeight: row.implicitHeight + 2 * Kit.r(2)
    radius: Kit.r(8)
    color: Env.theme.faint

    Row {
        id: row
        x: Kit.r(2)
        y: Kit.r(2)
        Repeater {
            model: segments.options
            delegate: Item {
                id: segment
                required property var modelData
                readonly property bool on: modelData.value === segments.selection
                objectName: "segment"
                width: label.implicitWidth + 2 * Kit.r(10)
                height: Kit.r(24)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Accessible.selected: on
                Rectangle {
                    // The 1-point blur of the plate's shadow is an offset copy.
                    visible: segment.on
                    y: 1
                    width: parent.width
                    height: parent.height
                    radius: Kit.r(6)
                    color: Kit.alpha(Env.theme.rail, 0.12)
                }
                Rectangle {
                    objectName: "plate"
                    visible: segment.on
                    anchors.fill: parent
                    radius: Kit.r(6)
                    color: Env.theme.modalSurface
                }
                VText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData.title
                    size: 12
                    weight: segment.on ? Kit.semibold : Kit.regular
                    color: segment.on ? Env.theme.text : Env.theme.muted
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        segments.selection = segment.modelData.value
                        segments.picked(segment.modelData.value)
                    }
                }
            }
        }
    }
}
