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
        presented: ShellLogic.commandMenuOpen
        source: Screens.source(Screens.CommandMenu)
        onPresentedChanged: if (!presented) ShellLogic.modalClosed("commandMenu")
    }
    ModalPresenter {
        objectName: "shortcutsPresenter"
        presented: ShellLogic.shortcutsOpen
        source: Screens.source(Screens.Shortcuts)
        onPresentedChanged: if (!presented) ShellLogic.modalClosed("shortcuts")
    }
    ModalPresenter {
        objectName: "requestPresenter"
        source: ShellLogic.requestSource
        item: ShellLogic.request
        onItemChanged: if (item === undefined) ShellLogic.modalClosed("request")
    }
    ModalPresenter {
        objectName: "profilePresenter"
        source: Screens.source(Screens.Profile)
        item: ShellLogic.profileUserId
        onItemChanged: if (item === undefined) ShellLogic.modalClosed("profile")
    }
    ModalPresenter {
        objectName: "deletePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: ShellLogic.deleteTexts
        presented: ShellLogic.confirmingDelete
        onPresentedChanged: if (!presented) ShellLogic.modalClosed("confirmingDelete")
        onDone: ShellLogic.confirmDelete()
    }

    Row {
        id: row
        anchors.fill: parent

        Rectangle {
            objectName: "rail"
            width: ShellLogic.railWidth(mainView.scale_)
            height: row.height
            color: Env.theme.rail
            Loader { anchors.fill: parent; source: Screens.source(Screens.SpaceRail) }
        }
        Rectangle {
            objectName: "sidebar"
            width: ShellLogic.sidebarWidth(mainView.scale_)
            height: row.height
            color: Env.theme.sidebar
            Loader {
                anchors.fill: parent
                active: !ShellLogic.settingsOpen
                source: Screens.source(Screens.Sidebar)
            }
            Loader {
                objectName: "settingsSidebar"
                anchors.fill: parent
                active: ShellLogic.settingsOpen
                source: Screens.source(Screens.SettingsSidebar)
            }
        }
        Rectangle {
            objectName: "divider"
            width: ShellLogic.dividerWidth(LayoutScale.value)
            height: row.height
            color: Kit.alpha(Env.theme.text, ShellLogic.dividerOpacity(Env.theme.isDark))
        }
        Item {
            width: row.width - x
            height: row.height
            DetailView {
                objectName: "detail"
                anchors.fill: parent
                visible: !ShellLogic.settingsOpen
            }
            Loader {
                objectName: "settingsPages"
                width: parent.width
                height: parent.height - (settingsBanner.visible ? settingsBanner.height : 0)
                active: ShellLogic.settingsOpen
                source: Screens.source(Screens.SettingsPages)
            }
            // A failure while the settings show is told under them too.
            ErrorBanner {
                id: settingsBanner
                objectName: "settingsBanner"
                visible: ShellLogic.settingsOpen && ShellLogic.hasError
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
        readonly property bool offered: ShellLogic.huddleKey.length > 0
        readonly property int gap: ShellLogic.huddleGap(LayoutScale.value)
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, mainView.width)
        y: offered ? gap : -height
        opacity: offered ? 1 : 0
        visible: opacity > 0
        active: ShellLogic.huddle !== undefined
        source: Screens.source(Screens.HuddleBanner)
        onLoaded: item.call = Qt.binding(() => ShellLogic.huddle)
        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    ModalHost {}
}
