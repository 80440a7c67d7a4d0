import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Projects

// "Filter", with the number of chosen leads and healths; opens the filter menu, which stays open
// while rows are ticked.
Item {
    id: button
    objectName: "filterButton"
    property OverviewLogic overview
    property bool symbolOnly: false
    property bool open: false
    readonly property alias wordsWidth: face.wordsWidth
    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    width: implicitWidth
    height: implicitHeight

    HeaderButtonLabel {
        id: face
        title: button.overview ? button.overview.filterTitle : "Filter"
        symbol: "line.3.horizontal.decrease"
        active: button.overview ? button.overview.filterCount > 0 : false
        symbolOnly: button.symbolOnly
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.open = !button.open
    }
    C.ToolTip.visible: area.containsMouse && !open
    C.ToolTip.delay: 600
    C.ToolTip.text: "Show only some projects"
    Accessible.role: Accessible.Button
    Accessible.name: face.title

    FloatingPopover {
        objectName: "filterPopover"
        anchorItem: button
        presented: button.open
        plain: true
        onDismissed: button.open = false
        card: Component {
            FilterMenu { overview: button.overview }
        }
    }
}
