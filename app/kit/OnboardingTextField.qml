import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// A one-line field of the onboarding screens: a placeholder, an accent border and halo while
// focused, and `submitted` on Return.
T.TextField {
    id: field
    property real minHeight: 36
    signal submitted()

    color: Env.foreground
    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
    font.family: "Inter"
    font.pixelSize: TextSize.fontSize(14, Env.textScale)
    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    verticalAlignment: TextInput.AlignVCenter
    width: parent ? parent.width : implicitWidth
    implicitWidth: Kit.r(200)
    implicitHeight: Math.max(Kit.r(minHeight), contentHeight)
    selectByMouse: true
    Accessible.name: placeholderText
    onAccepted: field.submitted()

    Text {
        objectName: "placeholder"
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        color: field.placeholderTextColor
        visible: field.length === 0 && field.preeditText.length === 0
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        Rectangle {
            objectName: "halo"
            anchors.fill: parent
            anchors.margins: -3
            radius: Kit.r(8) + 3
            color: "transparent"
            border.width: 6
            border.color: Kit.alpha(Env.theme.accent, field.activeFocus ? 0.15 : 0)
        }
        Rectangle {
            objectName: "box"
            anchors.fill: parent
            radius: Kit.r(8)
            color: Env.theme.surface
            border.width: 1
            border.color: field.activeFocus ? Env.theme.accent
                                            : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
        }
    }
}
