import QtQuick
import Vusk.Kit
import Vusk.Calls

// The microphone meter: four green bars that rise with the level.
Item {
    id: meter
    property real level: 0
    readonly property var heights: PrejoinRules.barHeights(level)
    readonly property bool lit: PrejoinRules.barsLit(level)
    readonly property var weights: [0.4, 0.75, 1.0, 0.55]

    width: bars.width
    height: Kit.r(16)
    Accessible.name: "Mic level"

    Row {
        id: bars
        anchors.bottom: parent.bottom
        spacing: Kit.r(2)
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.bottom: parent.bottom
                width: Kit.r(3)
                height: meter.heights[index]
                radius: Kit.r(2)
                color: "#30A46C"
                opacity: meter.lit ? 1 : 0.45
                Behavior on height { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }
        }
    }
}
