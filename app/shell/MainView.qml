import QtQuick
import Vusk.Shell

// The main window's content. A placeholder until the sidebar and the features come in.
Rectangle {
    id: mainView
    color: "#f6f6f7"

    Text {
        objectName: "placeholder"
        anchors.centerIn: parent
        text: qsTr("Vusk %1").arg(BuildInfo.version)
        font.pixelSize: 20
        color: "#5b5f66"
    }
}
