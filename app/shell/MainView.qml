import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Shell

// The signed-in window: the space rail, then the sidebar and the detail pane (or the settings
// pages), with the window's modal layer over everything.
Rectangle {
    id: mainView
    objectName: "mainView"
    readonly property real scale_: Env.textScale
    color: Env.theme.window

    Row {
        id: row
        anchors.fill: parent

        Rectangle {
            objectName: "rail"
            width: ShellState.railWidth(mainView.scale_)
            height: row.height
            color: Env.theme.rail
            Loader { anchors.fill: parent; source: ShellState.screenSource("spaceRail") }
        }
        Rectangle {
            objectName: "sidebar"
            width: ShellState.sidebarWidth(mainView.scale_)
            height: row.height
            color: Env.theme.sidebar
            Loader {
                anchors.fill: parent
                active: !ShellState.settingsOpen
                source: ShellState.screenSource("sidebar")
            }
        }
        Rectangle {
            objectName: "divider"
            width: ShellState.dividerWidth(LayoutScale.value)
            height: row.height
            color: Kit.alpha(Env.theme.text, ShellState.dividerOpacity(Env.theme.isDark))
        }
        Item {
            width: row.width - x
            height: row.height
            DetailView {
                objectName: "detail"
                anchors.fill: parent
                visible: !ShellState.settingsOpen
            }
            Loader {
                objectName: "settingsPages"
                anchors.fill: parent
                active: ShellState.settingsOpen
                source: ShellState.screenSource("settings")
            }
        }
    }

    ModalHost {}
}
