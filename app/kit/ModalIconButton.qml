import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// An icon button of a modal header: a faint tint while hovered or pressed. Give it a contentItem.
T.Button {
    id: control
    padding: 0
    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(7)
        color: control.down || control.hovered ? Env.theme.faint : "transparent"
    }
}
