import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Shell

// The main window: the screen of the root routing, the "Vusk" menu and its shortcuts.
ApplicationWindow {
    id: mainWindow
    width: 1280
    height: 800
    minimumWidth: ShellState.minimumSize.width
    minimumHeight: ShellState.minimumSize.height
    visible: false  // shown by the program once its saved frame is applied
    title: "Vusk"
    color: Env.theme.window

    Env.theme: AppModel.theme
    Env.textScale: AppModel.textScale
    Env.fontSize: 13
    Env.foreground: Env.theme.text

    // The menus show the commands; the keys come from the one set of shortcuts below. The items
    // are made when the menu first opens: their images would load every image format plugin at
    // start.
    menuBar: MenuBar {
        Menu {
            id: vuskMenu
            objectName: "vuskMenu"
            property bool wanted: false
            title: "Vusk"
            onAboutToShow: wanted = true
            Instantiator {
                active: vuskMenu.wanted
                model: ShellState.commands
                delegate: MenuItem {
                    objectName: "command." + modelData.id
                    text: modelData.title
                    enabled: modelData.enabled
                    onTriggered: ShellState.run(modelData.id)
                }
                onObjectAdded: (index, object) => vuskMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => vuskMenu.removeItem(object)
            }
        }
    }

    Instantiator {
        model: ShellState.commands
        delegate: Shortcut {
            sequence: modelData.shortcut
            enabled: modelData.shortcut.length > 0 && modelData.enabled
            context: Qt.ApplicationShortcut
            onActivated: ShellState.run(modelData.id)
        }
    }

    Component {
        id: emptyScreen
        Item {}
    }

    // A new screen whenever the row or its key changes.
    Repeater {
        model: [ShellState.rootKey]
        delegate: Loader {
            readonly property string row: ShellState.rootRow
            objectName: "root." + row
            width: mainWindow.contentItem.width
            height: mainWindow.contentItem.height
            // The main view takes none of the onboarding screens' values.
            Component.onCompleted: {
                const file = ShellState.rootSource
                if (file.length > 0 && row === "main")
                    source = file
                else if (file.length > 0)
                    setSource(file, { workspaceId: ShellState.setupWorkspaceId,
                                      creating: ShellState.setupCreating,
                                      firstStep: ShellState.setupStep,
                                      code: ShellState.joinCode })
                else
                    sourceComponent = emptyScreen
            }
        }
    }
}
