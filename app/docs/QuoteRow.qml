import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The quoted passage over a thread or a draft: a marker in the highlight's colours, the text on
// one line, and for the active thread the resolve or reopen button.
Item {
    id: row
    property string quote
    property bool resolvable: false
    property bool resolved: false
    signal resolve()
    implicitHeight: Math.max(Kit.r(18), quoteText.implicitHeight, resolveButton.visible ? Kit.r(22) : 0)

    Rectangle {
        id: marker
        y: Kit.r(4)
        width: Kit.r(10)
        height: Kit.r(10)
        radius: Kit.r(3)
        color: "#FBEBA6"
        border.width: 1
        border.color: "#E5B500"
    }
    VText {
        id: quoteText
        objectName: "quote"
        x: marker.width + Kit.r(6)
        width: row.width - x - Kit.r(4) - (resolveButton.visible ? resolveButton.width + Kit.r(6) : 0)
        text: row.quote
        textFormat: Text.PlainText
        size: 12
        color: Env.theme.muted
        elide: Text.ElideRight
        maximumLineCount: 1
        height: Math.max(Kit.r(18), implicitHeight)
        verticalAlignment: Text.AlignVCenter
    }
    HoverButton {
        id: resolveButton
        objectName: "resolve"
        visible: row.resolvable
        anchors.right: parent.right
        height: Kit.r(22)
        leftPadding: Kit.r(6)
        rightPadding: Kit.r(6)
        C.ToolTip.text: row.resolved ? "Open this thread again" : "Resolve: hides the thread and its highlight"
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 600
        Accessible.name: row.resolved ? "Reopen" : "Resolve"
        contentItem: Row {
            spacing: Kit.r(4)
            SymbolIcon {
                name: row.resolved ? "arrow.uturn.backward" : "checkmark"
                size: 11
                color: Env.theme.muted
                anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                text: row.resolved ? "Reopen" : "Resolve"
                size: 12
                weight: Kit.medium
                color: Env.theme.muted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: row.resolve()
    }
}
