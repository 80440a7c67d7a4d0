import QtQuick
import Vusk.Kit
import Vusk.Shell

// The pane beside the sidebar: the screen of the selection (or of the space when nothing is
// selected) with the error banner along its bottom edge. The screen ends above the banner while
// it shows, so the banner hides none of it (a channel's composer stays in reach).
Rectangle {
    id: pane
    color: Env.theme.window
    Env.foreground: Env.theme.text

    Component {
        id: emptyScreen
        Item {}
    }

    // A new screen whenever the row or its identity changes; the id alone reaches the same one.
    Repeater {
        model: [ShellLogic.detailKey]
        delegate: Loader {
            id: screen
            readonly property string row: ShellLogic.detailRow
            objectName: "screen." + row
            width: pane.width
            height: pane.height - (banner.visible ? banner.height : 0)
            // The screens of the rows with an id are given it; a waiting row shows an empty item.
            Component.onCompleted: {
                const file = ShellLogic.detailSource
                if (file.length === 0)
                    sourceComponent = emptyScreen
                else if (ShellLogic.detailId.length > 0)
                    setSource(file, { screenId: Qt.binding(() => ShellLogic.detailId) })
                else
                    source = file
            }
        }
    }

    ErrorBanner {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
