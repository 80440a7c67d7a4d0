import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One piece of starter content: its check box, title and detail; content already there shows
// as ticked and faded, and clicking it changes nothing.
C.AbstractButton {
    id: row
    property string title
    property string detail
    property bool on
    property bool present
    property string workspaceName
    signal flip()
    readonly property bool ticked: on || present
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(box.height, texts.implicitHeight) + 2 * Kit.r(14)
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: on
    onClicked: if (!present) flip()

    // A child filling the row, not its content item: an id under a deferred property makes the
    // item at once.
    Item {
        anchors.fill: parent
        Rectangle {
            id: box
            objectName: "box"
            x: Kit.r(14)
            y: Kit.r(14)
            width: Kit.r(18)
            height: Kit.r(18)
            radius: Kit.r(5)
            opacity: row.present ? 0.5 : 1
            color: row.ticked ? Env.theme.accent : Env.theme.surface
            border.width: row.ticked ? 0 : 1.5
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
            SymbolIcon {
                objectName: "check"
                visible: row.ticked
                anchors.centerIn: parent
                name: "checkmark"
                size: 10
                color: Env.theme.onAccent
            }
        }
        Column {
            id: texts
            x: box.x + box.width + Kit.r(12)
            y: Kit.r(14)
            width: parent.width - x - Kit.r(14)
            spacing: Kit.r(2)
            VText {
                objectName: "title"
                width: parent.width
                text: row.title
                size: 13
                weight: Kit.semibold
                wrapMode: Text.Wrap
            }
            VText {
                objectName: "detail"
                width: parent.width
                text: row.present ? "Already in " + row.workspaceName + "." : row.detail
                size: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: fontInfo.pixelSize * 1.21 + Kit.r(2)
                color: Env.theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
