import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The danger zone's red outline button.
C.AbstractButton {
    id: button
    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    implicitHeight: Kit.r(30)
    Accessible.name: text
    // (No ids under the deferred content item: one would make it at once.)
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        VText {
            anchors.centerIn: parent
            text: button.text
            size: 13
            weight: Kit.medium
            color: Signal.danger
            maximumLineCount: 1
        }
    }
    background: Rectangle {
        radius: Kit.r(7)
        color: button.down ? Kit.alpha(Signal.danger, 0.08) : Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Signal.danger, 0.45)
    }
}
