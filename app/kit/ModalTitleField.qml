import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The large borderless title input at the top of creation sheets.
T.TextField {
    id: field
    property string prompt
    placeholderText: prompt
    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
    color: Env.foreground
    font.family: "Inter"
    font.pixelSize: TextSize.fontSize(22, Env.textScale)
    font.weight: Kit.semibold
    padding: 0
    implicitWidth: Math.max(contentWidth, placeholder.implicitWidth)
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight)
    selectByMouse: true
    Accessible.name: prompt

    Text {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        color: field.placeholderTextColor
        visible: field.length === 0 && field.preeditText.length === 0
        elide: Text.ElideRight
        verticalAlignment: field.verticalAlignment
    }
}
