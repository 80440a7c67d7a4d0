import QtQuick
import Vusk.Kit

// The small tag on the chip of a guest who is out of office in the event's window.
Rectangle {
    implicitWidth: word.implicitWidth + 2 * Kit.r(5)
    implicitHeight: Kit.r(16)
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(4)
    color: Pace.slippingFill
    VText {
        id: word
        anchors.centerIn: parent
        text: "Out"
        size: 10.5
        weight: Kit.semibold
        color: Pace.slippingText
    }
}
