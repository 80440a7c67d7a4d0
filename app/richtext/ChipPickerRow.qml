import QtQuick
import Vusk.Kit
import Vusk.RichText

// One entry of the picker: its mark, its name (a task's identifier muted before its title) and
// its secondary text on the right. The pointer moves the highlight here; a click takes the
// entry. Neither takes the keyboard focus, which stays in the field.
Item {
    id: entry
    // A PickerRow.
    property var row
    property bool highlighted: false
    signal hovered()
    signal picked()

    width: parent ? parent.width : Kit.r(308)
    height: Kit.r(32)
    Accessible.role: Accessible.ListItem
    Accessible.name: (row.ident.length > 0 ? row.ident + " " : "") + row.label

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: Kit.r(6)
        color: entry.highlighted ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.22 : 0.1) : "transparent"
    }
    ChipMark {
        id: mark
        x: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        row: entry.row
    }
    Row {
        id: name
        anchors.left: mark.right
        anchors.leftMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, (sub.visible ? sub.x - Kit.r(8) : entry.width - Kit.r(8)) - x)
        clip: implicitWidth > width
        VText {
            visible: entry.row.ident.length > 0
            text: entry.row.ident + " "
            size: 13
            weight: Kit.medium
            color: Env.theme.muted
        }
        VText {
            text: entry.row.label
            size: 13
            weight: Kit.medium
            color: Env.theme.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    VText {
        id: sub
        objectName: "sub"
        visible: entry.row.sub.length > 0
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, entry.width / 2)
        text: entry.row.sub
        size: 12
        weight: Kit.regular
        color: Kit.alpha(Env.theme.muted, 0.68)
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    HoverHandler {
        onHoveredChanged: if (hovered) entry.hovered()
    }
    TapHandler {
        onTapped: entry.picked()
    }
}
