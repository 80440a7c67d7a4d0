import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The on/off switch: a pill track with a round knob, then the label; a click anywhere flips it.
T.Switch {
    id: control
    padding: 0
    spacing: Kit.r(10)
    implicitWidth: indicator.width + (text.length > 0 ? spacing + contentItem.implicitWidth : 0)
    implicitHeight: Math.max(indicator.height, contentItem.implicitHeight)

    indicator: track
    Rectangle {
        id: track
        objectName: "track"
        width: Kit.r(30)
        height: Kit.r(18)
        radius: height / 2
        y: (control.height - height) / 2
        color: control.checked ? Env.theme.accent
                               : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.28 : 0.18)
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        Rectangle {
            // The 1-point blur of the knob's shadow is an offset copy.
            x: knob.x
            y: knob.y + 0.5
            width: knob.width
            height: knob.height
            radius: knob.radius
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Rectangle {
            id: knob
            objectName: "knob"
            width: Kit.r(14)
            height: Kit.r(14)
            radius: width / 2
            y: Kit.r(2)
            x: control.checked ? parent.width - width - Kit.r(2) : Kit.r(2)
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
    }
    contentItem: VText {
        leftPadding: control.text.length > 0 ? control.indicator.width + control.spacing : 0
        text: control.text
        verticalAlignment: Text.AlignVCenter
    }
}
