import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A month arrow of the grid: a chevron over a faint plate while hovered.
Item {
    id: arrow
    property string glyph: "left"
    property string help
    signal action()

    width: Kit.r(24)
    height: Kit.r(24)
    Accessible.role: Accessible.Button
    Accessible.name: help
    ToolTip.visible: area.containsMouse && help.length > 0
    ToolTip.text: help
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(6)
        color: area.containsMouse ? Env.theme.faint : "transparent"
    }
    LineGlyph {
        anchors.centerIn: parent
        glyph: arrow.glyph
        size: 14
        weight: 2
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: arrow.action()
    }
}
