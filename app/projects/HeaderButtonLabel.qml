import QtQuick
import Vusk.Kit

// The bordered face of the header's filter and display buttons: symbol and title, or the symbol
// alone in `symbolOnly`; accent-tinted while `active`.
Rectangle {
    id: face
    property string title
    property string symbol
    property bool active: false
    property bool symbolOnly: false
    // The width of the words face, whichever face shows.
    readonly property real wordsWidth: icon.width + Kit.r(6) + words.implicitWidth + 2 * Kit.r(10)
    implicitWidth: symbolOnly ? icon.width + 2 * Kit.r(10) : wordsWidth
    implicitHeight: Kit.r(28)
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(7)
    color: active ? Kit.alpha(Env.theme.accent, 0.08) : Env.theme.window
    border.width: 1
    border.color: active ? Kit.alpha(Env.theme.accent, 0.4)
                         : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    Row {
        anchors.centerIn: parent
        spacing: Kit.r(6)
        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: face.symbol
            size: 12
            color: face.active ? Env.theme.accent : Env.theme.muted
        }
        VText {
            id: words
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            visible: !face.symbolOnly
            text: face.title
            textFormat: Text.PlainText
            size: 13
        }
    }
}
