import QtQuick
import Vusk.Kit
import Vusk.Tasks

// The insertion marker over the top edge of a drop target: an accent capsule, 2 scaled high,
// inset 6 scaled at the sides and raised by 1 scaled. It never takes input.
Rectangle {
    property bool on: false
    objectName: "dropLine"
    visible: on
    enabled: false
    x: Kit.r(6)
    y: -Kit.r(1)
    width: parent ? parent.width - 2 * Kit.r(6) : 0
    height: Kit.r(2)
    radius: height / 2
    color: Env.theme.accent
}
