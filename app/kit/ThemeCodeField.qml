import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The theme code in force, editable: Return hands the text over, "Copy" asks for the code in
// force to be copied and reads "Copied" until that code changes.
Row {
    id: codeField
    property string current
    property bool copied: false
    signal returned(string text)
    signal copyClicked()
    readonly property bool dark: Env.theme.isDark
    spacing: Kit.r(8)
    onCurrentChanged: { field.text = current; copied = false }
    // The code in force again, after a refused one.
    function revert() { field.text = current }

    C.TextField {
        id: field
        objectName: "themeCode"
        anchors.verticalCenter: parent.verticalCenter
        width: Kit.r(200)
        height: Kit.r(28)
        leftPadding: Kit.r(10)
        rightPadding: Kit.r(10)
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        text: codeField.current
        placeholderText: "Theme code"
        font.family: "monospace"
        font.pixelSize: TextSize.fontSize(12, Env.textScale)
        color: Kit.alpha(Env.theme.text, codeField.dark ? 0.82 : 0.8)
        selectByMouse: true
        C.ToolTip.visible: hovered
        C.ToolTip.text: "Paste a theme code and press Return"
        C.ToolTip.delay: 600
        background: Rectangle {
            radius: Kit.r(6)
            color: Kit.alpha(Env.theme.text, codeField.dark ? 0.08 : 0.05)
            border.width: field.activeFocus ? 1 : 0
            border.color: Env.theme.accent
        }
        onAccepted: codeField.returned(text)
    }
    SettingsButton {
        objectName: "copyCode"
        anchors.verticalCenter: parent.verticalCenter
        text: codeField.copied ? "Copied" : "Copy"
        onClicked: { codeField.copyClicked(); codeField.copied = true }
    }
}
