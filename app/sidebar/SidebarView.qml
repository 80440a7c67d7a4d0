import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The column between the rail and the detail pane: the space's header, its lists, the footer
// items and the connection line; it owns the new-channel, new-project, invite and leave modals.
Rectangle {
    id: view
    objectName: "sidebarView"
    readonly property string space: SidebarKit.spaceName(SessionCore.space)
    readonly property bool hasSidebar: SessionCore.sidebar !== undefined
    readonly property var header: SidebarKit.headerAction(space, hasSidebar ? SessionCore.sidebar.isGuest : undefined)
    property bool newChannel: false
    property bool newProject: false
    property bool inviting: false
    property var leaving: null

    color: Env.theme.sidebar
    Env.foreground: Env.theme.sidebarText
    Env.fontSize: 13

    function headerActed(action) {
        if (action === "newChannel") newChannel = true
        else if (action === "newProject") newProject = true
        else if (action === "newPage") Shared.newPage()
        else if (action === "newEvent") Shared.newEvent()
    }

    ModalPresenter {
        objectName: "newChannelPresenter"
        presented: view.newChannel
        source: "qrc:/Vusk/Sidebar/NewChannelSheet.qml"
        onPresentedChanged: if (!presented) view.newChannel = false
    }
    ModalPresenter {
        objectName: "newProjectPresenter"
        readonly property string file: Screens.source(Screens.NewProject)
        presented: view.newProject && file.length > 0
        source: file
        onPresentedChanged: if (!presented && file.length > 0) view.newProject = false
    }
    ModalPresenter {
        objectName: "invitePresenter"
        readonly property string file: Screens.source(Screens.Invite)
        presented: view.inviting && file.length > 0
        source: file
        onPresentedChanged: if (!presented && file.length > 0) view.inviting = false
    }
    ModalPresenter {
        objectName: "leavePresenter"
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        // The modal takes its properties when it is presented: it waits for this channel's texts,
        // whichever of the two bindings runs first.
        presented: view.leaving !== null && given.title !== undefined
        readonly property var given: properties
        properties: view.leaving === null ? ({}) : ({
            title: "Leave #" + view.leaving.title + "?",
            message: "You'll need someone to add you back to see it again.",
            action: "Leave channel" })
        property string channelId: view.leaving === null ? "" : view.leaving.id
        onPresentedChanged: if (!presented) view.leaving = null
        onDone: Shared.leaveChannel(channelId)
    }

    SidebarRowModel {
        app: SessionCore
        id: rows
        space: view.space
        onInviteRequested: view.inviting = true
        onLeaveRequested: (id, title) => view.leaving = { id: id, title: title }
        onWindowRequested: (id) => SessionCore.openChatWindow(id)
    }

    Column {
        id: frame
        x: Kit.r(10)
        width: view.width - 2 * Kit.r(10)
        spacing: Kit.r(12)
        topPadding: Kit.r(16)

        Item {
            objectName: "header"
            width: frame.width
            height: Math.max(Kit.r(28), headerTitle.implicitHeight)
            VText {
                id: headerTitle
                objectName: "headerTitle"
                x: Kit.r(6)
                anchors.verticalCenter: parent.verticalCenter
                text: SidebarKit.spaceTitle(view.space)
                size: 16
                weight: Font.Bold
            }
            C.AbstractButton {
                objectName: "headerAction"
                visible: view.header !== undefined
                x: parent.width - Kit.r(6) - width
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(28)
                height: Kit.r(28)
                C.ToolTip.text: view.header !== undefined ? view.header.help : ""
                C.ToolTip.visible: hovered && visible
                Accessible.name: view.header !== undefined ? view.header.help : ""
                onClicked: view.headerActed(view.header.action)
                background: Rectangle {
                    radius: Kit.r(7)
                    color: "transparent"
                    border.width: 1
                    border.color: Kit.alpha(Env.theme.sidebarText, 0.18)
                }
                contentItem: Item {
                    SymbolIcon { anchors.centerIn: parent; name: "plus"; size: 13 }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "entries"
        x: Kit.r(10)
        y: frame.y + frame.height + Kit.r(12)
        width: frame.width
        height: footer.y - y - Kit.r(12)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        visible: view.hasSidebar && (view.space === "chat" || view.space === "projects"
                                     || view.space === "inbox")
        model: rows
        spacing: Kit.r(1)
        // One delegate per entry, its face chosen by the entry's kind.
        delegate: Loader {
            id: slot
            required property var model
            required property int index
            // A pooled slot lets go of its entry, whose data may be gone before the slot is; it
            // keeps its face for the next entry.
            property bool pooled: false
            readonly property var entry: pooled ? null : model
            property string kind
            Binding on kind { value: slot.model.kind; when: !slot.pooled; restoreMode: Binding.RestoreNone }
            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            width: list.width
            sourceComponent: kind === "header" ? headerFace : kind === "row" ? rowFace
                           : kind === "button" ? buttonFace : kind === "note" ? noteFace
                           : labelFace
        }
    }

    Component {
        id: headerFace
        GroupHeading {
            // A group after the first stands apart by the frame's spacing.
            gap: (parent?.index ?? 0) > 0 ? Kit.r(16) - list.spacing : 0
            title: parent?.entry?.title ?? ""
            addHelp: parent?.entry?.addHelp ?? ""
            onAdd: rows.activate(parent.index)
        }
    }
    Component {
        id: rowFace
        SidebarRow {
            entry: parent?.entry ?? null
            onClicked: rows.activate(parent.index)
            onMenuChosen: (action) => rows.menuAction(parent.index, action)
        }
    }
    Component {
        id: buttonFace
        SidebarButton {
            text: parent?.entry?.title ?? ""
            symbol: parent?.entry?.symbol ?? ""
            dimmed: true
            topPadding: parent?.entry?.action === "invite" ? pad.top + Kit.r(4) : pad.top
            onClicked: rows.activate(parent.index)
        }
    }
    Component {
        id: noteFace
        Item {
            readonly property var pad: SidebarKit.rowPadding(0, LayoutScale.value)
            height: noteText.implicitHeight + pad.top + pad.bottom
            VText {
                id: noteText
                x: parent.pad.leading
                y: parent.pad.top
                text: parent?.parent?.entry?.title ?? ""
                color: Kit.alpha(Env.theme.sidebarText, 0.62)
            }
        }
    }
    Component {
        id: labelFace
        Item {
            height: labelText.implicitHeight + Kit.r(14) + Kit.r(4)
            VText {
                id: labelText
                x: Kit.r(8)
                y: Kit.r(14)
                text: parent?.parent?.entry?.title ?? ""
                size: 11
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.sidebarText, 0.62)
            }
        }
    }

    Loader {
        objectName: "spaceSidebar"
        x: list.x
        y: list.y
        width: list.width
        height: list.height
        active: view.hasSidebar && !list.visible
        source: active ? Screens.spaceSidebar(SessionCore.space) : ""
    }

    Column {
        id: footer
        x: Kit.r(10)
        width: frame.width
        y: view.height - Kit.r(14) - height
        spacing: Kit.r(12)
        SidebarButton {
            objectName: "notificationSettings"
            visible: view.space === "inbox"
            width: footer.width
            symbol: "bell"
            text: "Notification settings"
            onClicked: SidebarKit.openNotificationSettings()
        }
        SidebarButton {
            objectName: "invitePeople"
            visible: view.space === "people" && SessionCore.isAdmin
            width: footer.width
            symbol: "person.badge.plus"
            text: "Invite people"
            onClicked: view.inviting = true
        }
        Row {
            objectName: "liveStatus"
            readonly property int status: SessionCore.liveStatus
            visible: status !== 2
            padding: Kit.r(8)
            spacing: Kit.r(8)
            Accessible.role: Accessible.StaticText
            Accessible.name: SidebarKit.liveLabel(status)
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(8)
                height: width
                radius: width / 2
                color: parent.status === 3 ? Pace.slippingText : Kit.alpha(Env.theme.sidebarText, 0.62)
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: SidebarKit.liveLabel(parent.status)
                size: 12
                color: Kit.alpha(Env.theme.sidebarText, 0.62)
            }
        }
    }
}
