import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// An update's context menu: "Delete update" for those who may delete it, nothing otherwise.
MouseArea {
    id: area
    property var update
    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    enabled: !!(update && update.canDelete)
    onClicked: (mouse) => menu.popup(mouse.x, mouse.y)

    PopupMenu {
        id: menu
        objectName: "updateMenu"
        C.MenuItem {
            objectName: "deleteUpdate"
            text: "Delete update"
            onTriggered: ProjectsState.deleteUpdate(area.update.id)
        }
    }
}
