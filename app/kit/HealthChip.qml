import QtQuick
import Vusk.Kit


// A project's health: a dot and its label on a capsule, in the pace colours, alike in every
// theme. It never wraps or cuts its label.
Rectangle {
    id: chip
    property int health: 1
    readonly property color ink: health === 3 ? Pace.stalledText : health === 2 ? Pace.slippingText : Pace.steadyText
    readonly property string title: ProjectMarks.healthTitle(health)

    implicitWidth: row.implicitWidth + 2 * Kit.r(8)
    implicitHeight: Math.max(Kit.r(22), row.implicitHeight)
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: health === 3 ? Pace.stalledFill : health === 2 ? Pace.slippingFill : Pace.steadyFill
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Kit.r(6)
        Rectangle {
            objectName: "dot"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(7)
            height: width
            radius: width / 2
            color: chip.ink
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.title
            textFormat: Text.PlainText
            size: 12
            weight: Kit.semibold
            color: chip.ink
        }
    }
}
