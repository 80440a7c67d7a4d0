import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// An emphasised action: accent-filled, dimmed as a whole when disabled.
T.Button {
    id: control
    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    topPadding: Kit.r(5)
    bottomPadding: Kit.r(5)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45
    contentItem: VText {
        text: control.text
        size: 13
        weight: Kit.medium
        color: Env.theme.onAccent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(6)
        color: Kit.alpha(Env.theme.accent, control.down ? 0.85 : 1)
    }
}
