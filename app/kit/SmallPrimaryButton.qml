import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The small filled button: its label on the accent, a deeper fill while pressed, half opacity
// when disabled. Children after the text (a symbol) go before it in `lead`.
T.Button {
    id: control
    default property alias lead: leadRow.data

    leftPadding: Kit.r(8)
    rightPadding: Kit.r(8)
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Kit.r(22)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    opacity: enabled ? 1 : 0.5
    Env.foreground: Env.theme.onAccent

    contentItem: labelRow
    Row {
        id: labelRow
        spacing: Kit.r(4)
        Row {
            id: leadRow
            anchors.verticalCenter: parent.verticalCenter
        }
        VText {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            size: 12
            weight: Kit.semibold
            color: Env.theme.onAccent
        }
    }
    background: Rectangle {
        objectName: "fill"
        radius: Kit.r(5)
        color: Kit.alpha(Env.theme.accent, control.down ? 0.85 : 1)
    }
}
