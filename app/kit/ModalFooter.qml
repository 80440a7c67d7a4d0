import QtQuick
import QtQuick.Layouts
import Vusk.Kit

// The footer row of a modal: `leading`, then Cancel and the `actions`, under a hairline.
Item {
    id: footer
    property real inset: Kit.r(24)
    property alias leading: leadingRow.data
    default property alias actions: actionRow.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + inset + Kit.r(16)
    height: row.implicitHeight + 2 * Kit.r(12)

    ModalHairline {
        width: parent.width
        anchors.top: parent.top
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: footer.inset
        anchors.rightMargin: Kit.r(16)
        anchors.topMargin: Kit.r(12)
        anchors.bottomMargin: Kit.r(12)
        spacing: Kit.r(10)
        Row { id: leadingRow; Layout.alignment: Qt.AlignVCenter }
        Item { Layout.fillWidth: true; Layout.minimumWidth: Kit.r(8) }
        Row {
            id: actionRow
            spacing: Kit.r(8)
            Layout.alignment: Qt.AlignVCenter
            ModalButton {
                objectName: "cancelButton"
                text: "Cancel"
                kind: "secondary"
                onClicked: Env.closeModal()
            }
        }
    }
}
