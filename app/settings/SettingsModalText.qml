import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A framed one-line field of the workspace editors; Return in it does nothing of its own.
ModalBox {
    id: box
    property string label
    property alias text: field.text
    property string prompt
    property bool autofocus: false
    signal edited(string text)
    focused: field.activeFocus

    C.TextField {
        id: field
        objectName: "modalText"
        focus: box.autofocus
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: box.label
        placeholderText: box.prompt
        placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
        background: Item {}
        padding: 0
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(13, Env.textScale)
        color: Env.theme.text
        onTextEdited: box.edited(text)
        Keys.onReturnPressed: event => event.accepted = !(event.modifiers & Qt.ControlModifier)
        Keys.onEnterPressed: event => event.accepted = !(event.modifiers & Qt.ControlModifier)
    }
}
