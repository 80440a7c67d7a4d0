import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Projects

// "Display": the order popover, one choice, closing on a pick.
Item {
    id: button
    objectName: "displayButton"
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
        title: "Display"
        symbol: "slider.horizontal.3"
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
    C.ToolTip.text: "Order projects"
    Accessible.role: Accessible.Button
    Accessible.name: "Display"

    FloatingPopover {
        objectName: "orderPopover"
        anchorItem: button
        presented: button.open
        plain: true
        onDismissed: button.open = false
        card: Component {
            Column {
                objectName: "orderMenu"
                width: Kit.r(240)
                spacing: Kit.r(4)
                SectionLabel {
                    title: "Order by"
                    leftPadding: Kit.r(14)
                    rightPadding: Kit.r(14)
                    topPadding: Kit.r(10)
                }
                PickerList {
                    objectName: "orderList"
                    options: [
                        { id: "name", title: "Name" },
                        { id: "target", title: "Target date" },
                        { id: "progress", title: "Progress" }
                    ]
                    selected: button.overview ? [button.overview.order] : []
                    onPick: (id) => button.overview.setOrder(id)
                    onDismiss: button.open = false
                }
            }
        }
    }
}
