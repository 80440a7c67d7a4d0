import QtQuick
import QtQuick.Window

Window {
    id: mainWindow
    width: 1200
    height: 800
    visible: true
    title: "Vusk"
}
