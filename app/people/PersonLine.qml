import QtQuick
import Vusk.Kit

// The one line under a member's name: their out-of-office period, else their status, else their
// presence in words. `form` is 0, 1 or 2 in that order; the caller sets the font size.
Row {
    id: line
    property int form: 2
    property string emoji
    property string text
    property real size: 12
    readonly property color ink: form === 0 ? Away.text
                                : form === 1 ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                                : Env.theme.muted
    spacing: form === 2 ? 0 : Kit.r(5)
    clip: true

    SymbolIcon {
        visible: line.form === 0
        anchors.verticalCenter: parent.verticalCenter
        name: "airplane"
        size: 10
        color: line.ink
    }
    StatusMark {
        visible: line.form === 1 && line.emoji.length > 0
        anchors.verticalCenter: parent.verticalCenter
        value: line.emoji
        size: 11
    }
    VText {
        objectName: "lineText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, line.width - x)
        text: line.text
        size: line.size
        color: line.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
