import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calls

// One of the preview's toggles: a 44-point square in the off, highlight or normal style.
Rectangle {
    id: toggle
    property string path
    property string help
    property bool on: true
    property bool highlight: false
    signal clicked

    readonly property int style: PrejoinRules.style(on, highlight)
    readonly property color accent: Env.theme.accent
    readonly property color ink: style === PrejoinRules.Off ? PrejoinLook.off
                                 : style === PrejoinRules.Highlight ? accent : PrejoinLook.text

    width: Kit.r(44)
    height: Kit.r(44)
    radius: Kit.r(12)
    color: style === PrejoinRules.Off ? PrejoinLook.offBg
           : style === PrejoinRules.Highlight ? Qt.rgba(accent.r, accent.g, accent.b, 0.1) : "white"
    border.width: 1
    border.color: style === PrejoinRules.Off ? Qt.rgba(PrejoinLook.off.r, PrejoinLook.off.g, PrejoinLook.off.b, 0.25)
                  : style === PrejoinRules.Highlight ? Qt.rgba(accent.r, accent.g, accent.b, 0.4) : PrejoinLook.line
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: help
    C.ToolTip.visible: area.containsMouse && help.length > 0
    C.ToolTip.text: help
    C.ToolTip.delay: 600

    SvgIcon {
        anchors.centerIn: parent
        path: toggle.path
        size: 20
        weight: 1.8
        color: toggle.ink
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: toggle.enabled
        onClicked: toggle.clicked()
    }
}
