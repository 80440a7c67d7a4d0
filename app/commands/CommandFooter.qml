import QtQuick
import Vusk.Kit

// The command menu's key hints, at the leading edge: [{keys, label}].
Rectangle {
    id: footer
    property var hints: []
    height: Math.max(Kit.r(38), hintRow.height)
    color: Kit.alpha(Env.theme.text, 0.012)
    radius: Kit.r(14)
    // Square at the top, round at the card's bottom corners.
    Rectangle {
        width: parent.width
        height: parent.radius
        color: parent.color
    }
    Row {
        id: hintRow
        x: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(18)
        Repeater {
            model: footer.hints
            Row {
                required property var modelData
                objectName: "hint." + modelData.label
                spacing: Kit.r(6)
                Keycaps {
                    anchors.verticalCenter: parent.verticalCenter
                    keys: modelData.keys
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }
}
