import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// Any label with a faint fill while hovered or pressed; no disabled look. Give it a contentItem.
T.Button {
    id: control
    padding: 0
    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(6)
        color: control.down || control.hovered ? Env.theme.faint : "transparent"
    }
}
