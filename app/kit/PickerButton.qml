import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The filled accent button of the pickers' footers.
T.Button {
    id: control
    leftPadding: Kit.r(14)
    rightPadding: Kit.r(14)
    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Kit.r(30)
    contentItem: VText {
        text: control.text
        size: 13
        weight: Kit.semibold
        color: Env.theme.onAccent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(7)
        color: Kit.alpha(Env.theme.accent, control.down ? 0.85 : 1)
    }
}
