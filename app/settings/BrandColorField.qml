import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Dialogs
import Vusk.Kit

// A colour as hex text beside a well that shows it and opens the colour dialog; a colour chosen
// there is written back as upper-case hex.
ModalBox {
    id: box
    property string label
    property string text
    property bool valid: false
    property string shown
    signal edited(string value)
    height: Kit.r(36)

    Rectangle {
        objectName: "colorWell"
        anchors.verticalCenter: parent.verticalCenter
        width: Kit.r(28)
        height: Kit.r(20)
        radius: Kit.r(4)
        color: box.valid ? Theme.color(box.shown) : "transparent"
        border.width: 1
        border.color: Env.theme.inputLine
        Accessible.role: Accessible.Button
        Accessible.name: box.label
        MouseArea {
            anchors.fill: parent
            onClicked: {
                dialog.selectedColor = box.valid ? Theme.color(box.shown) : "#000000"
                dialog.open()
            }
        }
    }
    C.TextField {
        objectName: "colorText"
        anchors.verticalCenter: parent.verticalCenter
        width: box.width - Kit.r(28) - 3 * Kit.r(12)
        text: box.text
        placeholderText: box.label
        font.family: "monospace"
        font.pixelSize: TextSize.fontSize(13, Env.textScale)
        color: Env.theme.text
        background: Item {}
        onTextEdited: box.edited(text)
    }
    ColorDialog {
        id: dialog
        title: box.label
        onAccepted: box.edited(Theme.hex(selectedColor))
    }
}
