import QtQuick
import Vusk.Kit
import Vusk.Shell

// The pane beside the sidebar: the screen of the selection (or of the space when nothing is
// selected) with the error banner laid over its bottom edge.
Rectangle {
    id: pane
    color: Env.theme.window
    Env.foreground: Env.theme.text

    Component {
        id: noChannelOpen
        EmptyState {
            symbol: "bubble.left.and.bubble.right"
            title: "Nothing open"
            message: "Pick a channel or a person in the sidebar."
        }
    }
    Component {
        id: noProjects
        EmptyState {
            symbol: "checkmark.circle"
            title: "No projects yet"
            message: "Start one with the + beside Projects."
        }
    }
    Component {
        id: noDocs
        EmptyState {
            symbol: "doc.text"
            title: "No docs yet"
            message: "Make the first page with Ctrl+N."
        }
    }
    Component {
        id: emptyScreen
        Item {}
    }

    // A new screen whenever the row or its identity changes; the id alone reaches the same one.
    Repeater {
        model: [ShellState.detailKey]
        delegate: Loader {
            id: screen
            readonly property string row: ShellState.detailRow
            objectName: "screen." + row
            width: pane.width
            height: pane.height
            Component.onCompleted: {
                const file = ShellState.screenSource(row)
                if (file.length > 0)
                    setSource(file, { screenId: Qt.binding(() => ShellState.detailId) })
                else
                    sourceComponent = row === "emptyChat" ? noChannelOpen
                            : row === "emptyProjects" ? noProjects
                            : row === "emptyDocs" ? noDocs : emptyScreen
            }
        }
    }

    ErrorBanner {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
