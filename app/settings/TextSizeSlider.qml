import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The text size over its seven steps: a small and a large "A" around the slider, and the
// percentage of the size in force.
Row {
    id: control
    property var face
    width: Kit.r(280)
    spacing: Kit.r(10)

    VText { anchors.verticalCenter: parent.verticalCenter; text: "A"; size: 11 }
    C.Slider {
        id: slider
        objectName: "textSizeSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: control.width - 3 * control.spacing - small.width - large.width - Kit.r(40)
        from: 0
        to: 6
        stepSize: 1
        snapMode: C.Slider.SnapAlways
        value: control.face.position
        Accessible.name: "Text size"
        Accessible.description: control.face.percent
        palette.dark: Env.theme.accent
        onMoved: control.face.setPosition(value)
    }
    VText { id: large; anchors.verticalCenter: parent.verticalCenter; text: "A"; size: 17 }
    VText {
        objectName: "textSizePercent"
        anchors.verticalCenter: parent.verticalCenter
        width: Kit.r(40)
        horizontalAlignment: Text.AlignRight
        text: control.face.percent
        color: Env.theme.muted
    }
    VText { id: small; visible: false; text: "A"; size: 11 }
}
