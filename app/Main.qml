import QtQuick
import QtQuick.Controls.Basic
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
    minimumWidth: ShellLogic.minimumSize.width
    minimumHeight: ShellLogic.minimumSize.height
    visible: false  // shown by the program once its saved frame is applied
    title: "Vusk"
    color: Env.theme.window

    Env.theme: SessionCore.theme
    Env.textScale: SessionCore.textScale
    Env.fontSize: 13
    Env.foreground: Env.theme.text
    // The views' tooltips take the window's palette: drawn from the theme, not the platform's.
    palette.toolTipBase: Env.theme.modalSurface
    palette.toolTipText: Env.theme.text

    // The menus show the commands, one menu per name in the bar's order; the keys come from the
    // one set of shortcuts below. Every command has its row and its shortcut, shown or not, so
    // only their values change with the model. A menu makes its items when it first opens: their
    // images would load every image format plugin at start.
    menuBar: MenuBar {
        id: bar
        // The titles grow with the text scale, as the menus under them do.
        font: TextSize.windowFont(mainWindow.Env.textScale)
        // The bar is the window's top edge: the window's colour, its titles lit as rows are.
        palette.button: Env.theme.window
        palette.buttonText: Env.theme.text
        palette.mid: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.07)
        background: Rectangle {
            implicitHeight: Kit.r(28)
            color: Env.theme.window
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.06)
            }
        }
        delegate: MenuBarItem {
            id: title
            leftPadding: Kit.r(10)
            rightPadding: Kit.r(10)
            topPadding: Kit.r(5)
            bottomPadding: Kit.r(5)
            background: Rectangle {
                color: title.highlighted || title.down ? title.palette.mid : "transparent"
            }
        }
        Instantiator {
            model: ShellLogic.menus
            delegate: PopupMenu {
                id: titleMenu
                required property string modelData
                objectName: modelData === "Vusk" ? "vuskMenu" : "menu." + modelData
                property bool wanted: false
                title: modelData
                // Escape while the menu's title is under the pointer would leave the bar in
                // its open mode (a hover opens the next menu and a click on a title closes it
                // again): closed then as a click on its title closes it, the bar leaves that
                // mode, and the keyboard goes back where it was.
                property Item focusBefore: null
                closePolicy: Popup.CloseOnPressOutside
                onAboutToShow: {
                    wanted = true
                    focusBefore = mainWindow.activeFocusItem
                }
                Shortcut {
                    sequence: StandardKey.Cancel
                    enabled: titleMenu.opened
                    onActivated: {
                        const title = titleMenu.titleItem()
                        if (!title || !title.hovered || !title.highlighted)
                            return titleMenu.close()
                        title.triggered()
                        if (titleMenu.focusBefore)
                            titleMenu.focusBefore.forceActiveFocus()
                    }
                }
                function titleItem() {
                    for (let i = 0; i < bar.count; ++i)
                        if (bar.itemAt(i).menu === titleMenu)
                            return bar.itemAt(i)
                    return null
                }
                Instantiator {
                    active: titleMenu.wanted
                    model: ShellLogic.commandRows
                    delegate: MenuItem {
                        id: menuItem
                        readonly property string commandId: model.commandId
                        readonly property string keys: model.shortcut
                        readonly property string menuTitle: model.menu
                        readonly property bool shown: model.shown
                        readonly property bool separatorAbove: model.separator
                        property MenuSeparator line: null
                        objectName: "command." + commandId
                        text: model.title
                        enabled: model.enabled
                        visible: shown
                        height: shown ? implicitHeight : 0
                        onTriggered: ShellLogic.run(commandId)
                        topPadding: Kit.r(5)
                        bottomPadding: Kit.r(5)
                        leftPadding: Kit.r(10)
                        rightPadding: Kit.r(10)
                        background: Rectangle {
                            implicitWidth: Kit.r(200)
                            radius: Kit.r(5)
                            color: menuItem.down ? titleMenu.palette.midlight
                                 : menuItem.highlighted ? titleMenu.palette.light : "transparent"
                        }
                        // The title, and the row's key at the right edge. (Its texts have no ids:
                        // an id under a deferred property would make the item at once.)
                        contentItem: Item {
                            readonly property color ink: titleMenu.palette.windowText
                            implicitWidth: children[0].implicitWidth
                                + (menuItem.keys.length > 0 ? children[1].implicitWidth + 36 : 0)
                            implicitHeight: children[0].implicitHeight
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: menuItem.text
                                textFormat: Text.PlainText
                                font: menuItem.font
                                color: parent.ink
                                opacity: menuItem.enabled ? 1 : 0.35
                            }
                            Text {
                                objectName: "keys"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: menuItem.keys
                                textFormat: Text.PlainText
                                font: menuItem.font
                                color: parent.ink
                                opacity: menuItem.enabled ? 0.6 : 0.3
                            }
                        }
                    }
                    onObjectAdded: (index, object) => {
                        if (object.menuTitle !== titleMenu.modelData)
                            return
                        if (object.separatorAbove && titleMenu.count > 0) {
                            object.line = separatorLine.createObject(titleMenu.contentItem, {
                                row: object, rowShown: Qt.binding(() => object.shown)
                            })
                            titleMenu.addItem(object.line)
                        }
                        titleMenu.addItem(object)
                    }
                    onObjectRemoved: (index, object) => {
                        if (object.line)
                            titleMenu.removeItem(object.line)
                        titleMenu.removeItem(object)
                    }
                }
            }
            onObjectAdded: (index, object) => bar.insertMenu(index, object)
            onObjectRemoved: (index, object) => bar.removeMenu(object)
        }
    }

    Component {
        id: separatorLine
        MenuSeparator {
            id: line
            property MenuItem row
            property bool rowShown
            visible: row !== null && rowShown
            height: visible ? implicitHeight : 0
            contentItem: Rectangle {
                implicitWidth: Kit.r(188)
                implicitHeight: 1
                color: line.row && line.row.menu ? line.row.menu.palette.mid : "transparent"
            }
        }
    }

    // While a field has the keyboard its own keys reach it (Ctrl+Backspace, Alt+arrows).
    Instantiator {
        model: ShellLogic.commandRows
        delegate: Shortcut {
            readonly property string commandId: model.commandId
            sequence: model.shortcut
            enabled: model.keyOn
            context: Qt.ApplicationShortcut
            onActivated: ShellLogic.run(commandId)
        }
    }

    Component {
        id: emptyScreen
        Item {}
    }

    // A new screen whenever the row or its key changes.
    Repeater {
        model: [ShellLogic.rootKey]
        delegate: Loader {
            readonly property string row: ShellLogic.rootRow
            objectName: "root." + row
            width: mainWindow.contentItem.width
            height: mainWindow.contentItem.height
            // The main view takes none of the onboarding screens' values.
            Component.onCompleted: {
                const file = ShellLogic.rootSource
                if (file.length > 0 && row === "main")
                    source = file
                else if (file.length > 0)
                    setSource(file, { workspaceId: ShellLogic.setupWorkspaceId,
                                      creating: ShellLogic.setupCreating,
                                      firstStep: ShellLogic.setupStep,
                                      code: ShellLogic.joinCode })
                else
                    sourceComponent = emptyScreen
            }
        }
    }
}
