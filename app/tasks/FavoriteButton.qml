import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The project's star: filled in the accent colour while the project is a favourite. A click asks
// the core to toggle it; the look follows the sidebar once it reloads.
HoverButton {
    id: star
    property string projectId
    // Read through the sidebar, so the star follows its reloads.
    readonly property bool on: SessionCore.sidebar !== undefined && Shared.isFavorite(projectId)
    readonly property string help: on ? "Remove from Favorites" : "Add to Favorites"

    implicitWidth: Kit.r(28)
    implicitHeight: Kit.r(26)
    Accessible.name: help
    ToolTip.visible: hovered
    ToolTip.text: help
    ToolTip.delay: 600
    onClicked: Shared.toggleFavorite(projectId)

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: star.on ? "star.fill" : "star"
            size: 13
            color: star.on ? Env.theme.accent : Env.theme.muted
        }
    }
}
