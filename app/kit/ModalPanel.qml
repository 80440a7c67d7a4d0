import QtQuick
import QtQuick.Layouts
import Vusk.Kit

// A panel that only shows things: header, content, and a footer with one Done button, which
// Ctrl+Return also presses.
FocusScope {
    id: panel
    property var crumb: ({ name: "" })
    property string title
    property int size: ModalSize.Medium
    property bool escBadge: false
    property alias leading: leadingRow.data
    default property alias content: contentColumn.data

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            Env.closeModal()
        }
    }

    ModalCard {
        id: card
        cardWidth: Kit.r(ModalSize.baseWidth(panel.size))
        ModalHeader {
            crumb: panel.crumb
            title: panel.title
        }
        Column {
            id: contentColumn
            width: parent.width
        }
        Item {
            width: parent.width
            height: row.implicitHeight + 2 * Kit.r(12)
            ModalHairline {
                width: parent.width
                anchors.top: parent.top
            }
            RowLayout {
                id: row
                anchors.fill: parent
                anchors.leftMargin: Kit.r(24)
                anchors.rightMargin: Kit.r(16)
                anchors.topMargin: Kit.r(12)
                anchors.bottomMargin: Kit.r(12)
                spacing: Kit.r(10)
                Row { id: leadingRow; Layout.alignment: Qt.AlignVCenter }
                Item { Layout.fillWidth: true; Layout.minimumWidth: Kit.r(8) }
                ModalButton {
                    objectName: "doneButton"
                    kind: "primary"
                    text: "Done"
                    onClicked: Env.closeModal()
                    ShortcutBadge { text: panel.escBadge ? "esc" : "Ctrl+\u21B5" }
                }
            }
        }
    }
}
