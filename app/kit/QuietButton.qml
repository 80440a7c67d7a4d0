import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// A secondary action: outlined, filled faintly only while pressed.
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
        color: Env.theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(6)
        color: control.down ? Env.theme.faint : "transparent"
        border.width: 1
        border.color: Env.theme.hairline
    }
}
