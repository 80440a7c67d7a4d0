import QtQuick
import Vusk.Kit

// A full-width row of quick choices or presets: `leading` at the start, `trailing` at the end,
// accent-tinted while `selected`, faintly filled while hovered.
Item {
    id: quickRow
    property bool selected: false
    property real rowHeight: 32
    default property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    readonly property bool hovering: area.containsMouse
    signal action()

    width: parent ? parent.width : implicitWidth
    implicitWidth: leadingRow.implicitWidth + trailingRow.implicitWidth + 2 * Kit.r(8) + Kit.r(10)
    height: Kit.r(rowHeight)
    Accessible.role: Accessible.Button
    Accessible.selected: selected

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: Kit.r(7)
        color: quickRow.selected ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.24 : 0.12)
                                 : quickRow.hovering ? Env.theme.faint : "transparent"
    }
    Row {
        id: leadingRow
        x: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(10)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: quickRow.action()
    }
}
