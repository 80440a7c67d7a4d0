import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A settings page's one-line text field, `fieldWidth` points wide at scale 1 and 32 high, with an
// accent border and halo while it has focus.
C.TextField {
    id: field
    property string label
    property string prompt
    property real fieldWidth: 280
    readonly property bool dark: Env.theme.isDark
    width: Kit.r(fieldWidth)
    height: Kit.r(32)
    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.family: "Inter"
    font.pixelSize: TextSize.fontSize(13, Env.textScale)
    color: Env.theme.text
    selectByMouse: true
    placeholderText: prompt
    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68 * Env.theme.muted.a)
    Accessible.name: label
    background: Item {
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -2.5
            radius: Kit.r(7) + 2.5
            color: "transparent"
            border.width: 5
            border.color: Kit.alpha(Env.theme.accent, field.activeFocus ? 0.15 : 0)
        }
        Rectangle {
            objectName: "fieldFace"
            anchors.fill: parent
            radius: Kit.r(7)
            color: Env.theme.modalSurface
            border.width: 1
            border.color: field.activeFocus ? Env.theme.accent
                                            : Kit.alpha(Env.theme.text, field.dark ? 0.22 : 0.17)
        }
    }
}
