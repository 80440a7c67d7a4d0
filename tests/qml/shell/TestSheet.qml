import QtQuick
import Vusk.Kit

// A stand-in sheet: holds what it was given and closes itself on a click; as a palette it can
// raise a request and then close itself, as a palette action does.
FocusScope {
    id: sheet
    property var item
    implicitWidth: 320
    implicitHeight: 160

    function raiseRequestThenClose() {
        driver.requestNewChannel()
        Env.closeModal()
    }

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
