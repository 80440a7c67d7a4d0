import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Tasks

// A list section's opaque header: the fold toggle (chevron, status, name and count) and the
// add button; a drop on it puts the task first in its status.
Item {
    id: header
    property var status
    property string stateId
    property int count: 0
    property bool folded: false
    property string speech
    property bool marked: false
    readonly property var sizes: IssueKit.listSizes(LayoutScale.value)
    signal toggle()
    signal compose()

    implicitHeight: bar.implicitHeight + 2 * sizes.headerPaddingV

    Rectangle { anchors.fill: parent; color: Env.theme.window }
    Rectangle { anchors.fill: parent; color: Kit.alpha(Env.theme.text, 0.035) }

    Row {
        id: bar
        x: header.sizes.headerPaddingH
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        Item {
            objectName: "fold"
            width: fold.implicitWidth
            height: fold.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: header.speech
            Accessible.onPressAction: header.toggle()
            Row {
                id: fold
                spacing: Kit.r(8)
                Item {
                    width: Kit.r(12)
                    height: chevron.height
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        id: chevron
                        anchors.centerIn: parent
                        name: header.folded ? "chevron.right" : "chevron.down"
                        size: 9
                        color: Env.theme.muted
                    }
                }
                StatusIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    status: header.status
                    size: 14
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.status ? header.status.name : ""
                    size: 13
                    weight: Kit.semibold
                }
                VText {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.count
                    size: 12
                    color: Env.theme.muted
                }
            }
            TapHandler { onTapped: header.toggle() }
        }
    }
    HoverButton {
        id: add
        objectName: "add"
        anchors.right: parent.right
        anchors.rightMargin: header.sizes.headerPaddingH
        anchors.verticalCenter: parent.verticalCenter
        readonly property string help: "New task in " + (header.status ? header.status.name : "")
        Accessible.name: help
        ToolTip.visible: hovered
        ToolTip.text: help
        ToolTip.delay: 600
        onClicked: header.compose()
        contentItem: SymbolIcon { name: "plus"; size: 12; color: Env.theme.muted }
    }
    DropLine {
        anchors.bottom: parent.bottom
        on: header.marked
    }
}
