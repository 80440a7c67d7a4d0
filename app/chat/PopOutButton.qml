import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk

// Opens the channel in a window of its own (or brings that window forward); the main window
// stays as it is.
Button {
    id: button
    objectName: "popOutButton"
    property string channelId
    padding: 0
    leftPadding: Kit.r(6)
    rightPadding: Kit.r(6)
    topPadding: Kit.r(4)
    bottomPadding: Kit.r(4)
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: "Open in New Window"
    ToolTip.delay: 600
    Accessible.name: "Open in New Window"
    onClicked: SessionCore.openChatWindow(channelId)

    contentItem: SymbolIcon { name: "macwindow.on.rectangle"; size: 12; color: Env.theme.muted }
    background: Rectangle {
        radius: Kit.r(6)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
