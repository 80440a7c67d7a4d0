import QtQuick
import Vusk.Kit

// A small label on a coloured rounded plate.
Rectangle {
    id: badge
    property string text
    property color fill
    property color ink
    implicitWidth: label.implicitWidth + 2 * Kit.r(7)
    implicitHeight: Kit.r(20)
    radius: Kit.r(5)
    color: fill
    VText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        size: 11
        weight: Kit.semibold
        color: badge.ink
    }
}
