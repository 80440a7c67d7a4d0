import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The header line above a group of rows in a sidebar: the title and, when the group can grow, a
// plus button that shows while the pointer is over the line.
Item {
    id: section
    property string title
    property string addHelp
    property bool canAdd: addHelp.length > 0
    property bool hovering: hover.hovered
    property real gap: 0  // room above the line, part of the line
    signal add()
    readonly property real side: Kit.r(8)

    implicitWidth: side * 2 + titleText.implicitWidth
    implicitHeight: gap + Math.max(titleText.implicitHeight, plus.implicitHeight) + Kit.r(4)
    Env.foreground: Kit.alpha(Env.theme.sidebarText, 0.62)
    Accessible.role: Accessible.Heading
    Accessible.name: title

    HoverHandler { id: hover }

    VText {
        id: titleText
        objectName: "title"
        x: section.side
        anchors.verticalCenter: plus.verticalCenter
        text: section.title
        size: 11
        weight: Kit.semibold
    }
    C.AbstractButton {
        id: plus
        objectName: "plus"
        visible: section.canAdd
        opacity: section.hovering ? 1 : 0
        x: section.width - section.side - width
        y: section.gap
        implicitWidth: contentItem.implicitWidth
        implicitHeight: contentItem.implicitHeight
        C.ToolTip.text: section.addHelp
        C.ToolTip.visible: hovered && section.canAdd
        Accessible.name: section.addHelp
        onClicked: section.add()
        contentItem: SymbolIcon { name: "plus"; size: 11 }
        background: Item {}
    }
}
