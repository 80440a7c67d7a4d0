import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// One step of the header: a chevron in a square that is clickable all over.
Item {
    id: step
    property string symbol
    property string help
    signal action()

    width: Kit.r(26)
    height: Kit.r(26)
    Accessible.role: Accessible.Button
    Accessible.name: help
    C.ToolTip.visible: area.containsMouse
    C.ToolTip.text: help
    C.ToolTip.delay: 600

    SymbolIcon {
        anchors.centerIn: parent
        name: step.symbol
        size: 12
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: step.action()
    }
}
