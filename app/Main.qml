import QtQuick
import QtQuick.Window
import Vusk.Shell

Window {
    id: mainWindow
    width: 1200
    height: 800
    visible: true
    title: "Vusk"

    MainView {
        anchors.fill: parent
    }
}
