import QtQuick
import Vusk.Kit

// A read-only chip of the members page: the join address (monospaced) or the e-mail domain.
Rectangle {
    id: pill
    property string text
    property bool mono: false
    // A long address is cut at this width; it stays selectable whole.
    property real maxWidth: Infinity

    width: Math.min(label.implicitWidth + 2 * Kit.r(8), maxWidth)
    height: Kit.r(28)
    radius: Kit.r(6)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
    clip: true
    TextEdit {
        id: label
        objectName: "pillText"
        x: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        text: pill.text
        font.family: pill.mono ? "monospace" : "Inter"
        font.pixelSize: TextSize.fontSize(12.5, Env.textScale)
        font.weight: pill.mono ? Font.Normal : Font.Medium
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
    }
}
