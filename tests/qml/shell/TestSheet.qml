import QtQuick
import Vusk.Kit

// A stand-in sheet: holds what it was given and closes itself on a click.
FocusScope {
    id: sheet
    property var item
    implicitWidth: 320
    implicitHeight: 160

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    MouseArea {
        objectName: "closeArea"
        anchors.fill: parent
        onClicked: Env.closeModal()
    }
}
