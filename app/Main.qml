import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Shell
import Vusk.Commands

// The main window: the screen of the root routing, the menus and their shortcuts.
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

    // The menus show the commands, one menu per name in the bar's order; the keys come from the
    // one set of shortcuts below. A menu makes its items when it first opens: their images would
    // load every image format plugin at start.
    menuBar: MenuBar {
        id: bar
        Instantiator {
            model: ShellState.menus
            delegate: Menu {
                id: menu
                required property string modelData
                objectName: modelData === "Vusk" ? "vuskMenu" : "menu." + modelData
                property bool wanted: false
                title: modelData
                onAboutToShow: wanted = true
                Instantiator {
                    active: menu.wanted
                    model: ShellState.commands.filter(c => c.menu === menu.modelData)
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "command." + modelData.id
                        text: modelData.title
                        enabled: modelData.enabled
                        property MenuSeparator separator: null
                        onTriggered: ShellState.run(modelData.id)
                    }
                    // Every change of the rows makes them all again, in order.
                    onObjectAdded: (index, object) => {
                        if (object.modelData.separator && index > 0) {
                            object.separator = separatorLine.createObject(menu)
                            menu.addItem(object.separator)
                        }
                        menu.addItem(object)
                    }
                    onObjectRemoved: (index, object) => {
                        if (object.separator) {
                            menu.removeItem(object.separator)
                            object.separator.destroy()
                        }
                        menu.removeItem(object)
                    }
                }
            }
            onObjectAdded: (index, object) => bar.insertMenu(index, object)
            onObjectRemoved: (index, object) => bar.removeMenu(object)
        }
    }

    Component {
        id: separatorLine
        MenuSeparator {}
    }

    // While a field has the keyboard its own keys reach it (Ctrl+Backspace, Alt+arrows).
    Instantiator {
        model: ShellState.commands
        delegate: Shortcut {
            sequence: modelData.shortcut
            enabled: modelData.shortcut.length > 0 && modelData.enabled
                     && !(modelData.fieldKey && TextFocus.active)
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
