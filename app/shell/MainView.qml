import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Shell

// The signed-in window: the space rail, then the sidebar and the detail pane (or the settings
// pages), the offered huddle over the top, and the window's modal layer over everything. The five
// presenters turn the session core's fields into the window's one modal and write back on closing.
Rectangle {
    id: mainView
    objectName: "mainView"
    readonly property real scale_: Env.textScale
    color: Env.theme.window

    ModalPresenter {
        objectName: "commandMenuPresenter"
        presented: ShellState.commandMenuOpen
        source: ShellState.screenSource(ShellState.CommandMenu)
        onPresentedChanged: if (!presented) ShellState.modalClosed("commandMenu")
    }
    ModalPresenter {
        objectName: "shortcutsPresenter"
        presented: ShellState.shortcutsOpen
        source: ShellState.screenSource(ShellState.Shortcuts)
        onPresentedChanged: if (!presented) ShellState.modalClosed("shortcuts")
    }
    ModalPresenter {
        objectName: "requestPresenter"
        source: ShellState.requestSource
        item: ShellState.request
        onItemChanged: if (item === undefined) ShellState.modalClosed("request")
    }
    ModalPresenter {
        objectName: "profilePresenter"
        source: ShellState.screenSource(ShellState.Profile)
        item: ShellState.profileUserId
        onItemChanged: if (item === undefined) ShellState.modalClosed("profile")
    }
    ModalPresenter {
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: ShellState.deleteTexts
        presented: ShellState.confirmingDelete
        onPresentedChanged: if (!presented) ShellState.modalClosed("confirmingDelete")
        onDone: ShellState.confirmDelete()
    }

    Row {
        id: row
        anchors.fill: parent

        Rectangle {
            objectName: "rail"
            width: ShellState.railWidth(mainView.scale_)
            height: row.height
            color: Env.theme.rail
            Loader { anchors.fill: parent; source: ShellState.screenSource(ShellState.SpaceRail) }
        }
        Rectangle {
            objectName: "sidebar"
            width: ShellState.sidebarWidth(mainView.scale_)
            height: row.height
            color: Env.theme.sidebar
            Loader {
                anchors.fill: parent
                active: !ShellState.settingsOpen
                source: ShellState.screenSource(ShellState.Sidebar)
            }
            Loader {
                objectName: "settingsSidebar"
                anchors.fill: parent
                active: ShellState.settingsOpen
                source: ShellState.screenSource(ShellState.SettingsSidebar)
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
                width: parent.width
                height: parent.height - (settingsBanner.visible ? settingsBanner.height : 0)
                active: ShellState.settingsOpen
                source: ShellState.screenSource(ShellState.SettingsPages)
            }
            // A failure while the settings show is told under them too.
            ErrorBanner {
                id: settingsBanner
                objectName: "settingsBanner"
                visible: ShellState.settingsOpen && ShellState.hasError
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }
    }

    // The offered huddle slides in from the top edge while fading in, and leaves the same way;
    // it keeps showing the last call while it leaves.
    Loader {
        id: huddle
        objectName: "huddleBanner"
        readonly property bool offered: ShellState.huddleKey.length > 0
        readonly property int gap: ShellState.huddleGap(LayoutScale.value)
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, mainView.width)
        y: offered ? gap : -height
        opacity: offered ? 1 : 0
        visible: opacity > 0
        active: ShellState.huddle !== undefined
        source: ShellState.screenSource(ShellState.HuddleBanner)
        onLoaded: item.call = Qt.binding(() => ShellState.huddle)
        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    ModalHost {}
}
