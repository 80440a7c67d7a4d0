import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// The members page: the summary and "Invite people", the ways to join, and the members or the
// pending invitations under one search. The table's rows are the settings list's lazy rows
// (`lazyRows`, `lazyRow`, `lazyFooter`); this column is the list's header.
Column {
    id: pageView
    objectName: "membersSettings"
    width: parent ? parent.width : 0

    property int tab: 0
    property bool inviting: false
    property bool resetting: false
    property var removing: null
    property bool copied: false

    readonly property var lazyRows: !membersPage.loaded ? null : tab === 0 ? membersPage.members : membersPage.invites
    readonly property Component lazyRow: !membersPage.loaded ? null : tab === 0 ? memberDelegate : inviteDelegate
    readonly property Component lazyFooter: membersPage.loaded ? footerPiece : null

    MembersPage { id: membersPage; app: SessionCore }

    Item {
        objectName: "membersHeader"
        width: parent.width
        height: titleColumn.height + Kit.r(24)
        Column {
            id: titleColumn
            width: parent.width - inviteButton.width - Kit.r(16)
            spacing: Kit.r(6)
            VText {
                text: "Members"
                textFormat: Text.PlainText
                size: 22
                weight: Font.Bold
            }
            VText {
                objectName: "summary"
                width: parent.width
                text: membersPage.summary
                textFormat: Text.PlainText
                color: Env.theme.muted
                wrapMode: Text.Wrap
            }
        }
        ModalButton {
            id: inviteButton
            objectName: "invitePeople"
            anchors.right: parent.right
            anchors.bottom: titleColumn.bottom
            kind: "primary"
            text: "Invite people"
            onClicked: pageView.inviting = true
            SymbolIcon { name: "plus"; size: 11; color: Env.theme.onAccent }
        }
    }

    SettingsSection {
        objectName: "waysToJoin"
        visible: membersPage.loaded
        title: "Ways to join"
        SettingsRow {
            title: "Join link"
            detail: "Anyone with it joins as a member. Only admins can see and copy it."
            Row {
                spacing: Kit.r(8)
                Pill {
                    visible: membersPage.joinLink
                    anchors.verticalCenter: parent.verticalCenter
                    text: membersPage.joinLabel
                    mono: true
                    maxWidth: Kit.r(210)
                }
                SettingsButton {
                    objectName: "copyJoin"
                    visible: membersPage.joinLink
                    anchors.verticalCenter: parent.verticalCenter
                    text: pageView.copied ? "Copied" : "Copy"
                    symbol: pageView.copied ? "checkmark" : "doc.on.doc"
                    onClicked: {
                        membersPage.copyJoinUrl()
                        pageView.copied = true
                    }
                }
                HoverButton {
                    objectName: "newLink"
                    visible: membersPage.joinLink
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(28)
                    height: Kit.r(28)
                    C.ToolTip.text: "Make a new link"
                    C.ToolTip.visible: hovered
                    C.ToolTip.delay: 600
                    Accessible.name: "Make a new link"
                    onClicked: pageView.resetting = true
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "arrow.counterclockwise"
                            size: 13
                            color: Env.theme.muted
                        }
                    }
                }
                Item { width: Kit.r(4) - parent.spacing; height: 1 }
                ModalSwitch {
                    objectName: "joinLinkSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Join link"
                    checked: membersPage.joinLink
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => membersPage.joinLink)
                        SharingState.setJoinLink(wanted, false)
                    }
                }
            }
        }
        SettingsRow {
            objectName: "emailDomainRow"
            visible: membersPage.emailDomain.length > 0
            title: "Email domain"
            detail: membersPage.domainDetail
            Row {
                spacing: Kit.r(8)
                Pill {
                    anchors.verticalCenter: parent.verticalCenter
                    text: membersPage.emailDomain
                }
                Item { width: Kit.r(4) - parent.spacing; height: 1 }
                ModalSwitch {
                    objectName: "domainSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Email domain"
                    checked: membersPage.domainJoin
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => membersPage.domainJoin)
                        SharingState.setDomainJoin(wanted)
                    }
                }
            }
        }
    }

    Item {
        objectName: "tabRow"
        visible: membersPage.loaded
        width: parent.width
        height: visible ? tabStrip.height + Kit.r(6) + Kit.r(14) : 0
        UnderlineTabs {
            id: tabStrip
            y: Kit.r(6)
            anchors.verticalCenter: search.verticalCenter
            options: [{ value: 0, title: "Members" }, { value: 1, title: "Invited" }]
            selection: pageView.tab
            counts: ({ 0: membersPage.memberCount, 1: membersPage.inviteCount })
            accent: true
            onPicked: (value) => pageView.tab = value
        }
        Rectangle {
            id: search
            objectName: "searchField"
            anchors.right: parent.right
            y: Kit.r(6)
            width: Kit.r(240)
            height: Kit.r(30)
            radius: Kit.r(8)
            color: Env.theme.surface
            border.width: 1
            border.color: searchInput.activeFocus ? Env.theme.accent
                                                  : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            Row {
                x: Kit.r(10)
                width: parent.width - 2 * Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(6)
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: 12
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                TextInput {
                    id: searchInput
                    objectName: "searchInput"
                    width: parent.width - Kit.r(18)
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    color: Env.theme.text
                    clip: true
                    selectByMouse: true
                    Accessible.name: "Search people"
                    onTextEdited: membersPage.query = text
                    VText {
                        visible: searchInput.text.length === 0
                        text: "Search people"
                        textFormat: Text.PlainText
                        size: 13
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
            }
        }
    }

    // The table's top: the members' header row, or the upper edge of the invitations.
    TableFrame {
        objectName: "tableTop"
        visible: membersPage.loaded
        width: parent.width
        height: !visible ? 0 : pageView.tab === 0 ? Kit.r(32) : Kit.r(1)
        upper: true
        Row {
            visible: pageView.tab === 0
            x: Kit.r(16)
            width: parent.width - Kit.r(16) - Kit.r(12)
            height: parent.height
            spacing: Kit.r(12)
            Env.fontSize: 11
            Env.fontWeight: Kit.semibold
            Item { width: 28; height: 1 }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - Kit.r(90) - Kit.r(110) - Kit.r(28) - 4 * Kit.r(12)
                text: "Name"
                color: Env.theme.muted
            }
            VText { anchors.verticalCenter: parent.verticalCenter; width: Kit.r(90); text: "Last active"; color: Env.theme.muted }
            VText { anchors.verticalCenter: parent.verticalCenter; width: Kit.r(110); text: "Role"; color: Env.theme.muted }
        }
    }

    // A member is one drawn row with its table piece; an invitation sits in its piece.
    Component {
        id: memberDelegate
        MemberRow {
            width: ListView.view ? ListView.view.width : 0
            framed: true
            // The page's column, centred in the list as the page is.
            column: pageView.width
            page: membersPage
            removeEntry: membersPage.removeEntry
            onRemoving: (member) => pageView.removing = member
        }
    }
    Component {
        id: inviteDelegate
        Item {
            id: cell
            required property var model
            required property int index
            readonly property real column: pageView.width
            width: ListView.view ? ListView.view.width : 0
            height: Kit.r(52) + (index > 0 ? 1 : 0)
            TableFrame {
                x: Math.max(Kit.r(24), (cell.width - cell.column) / 2)
                width: cell.column
                height: parent.height
                Rectangle {
                    visible: cell.index > 0
                    width: parent.width
                    height: 1
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.06)
                }
                InviteRow {
                    y: parent.height - Kit.r(52)
                    width: parent.width
                    invite: cell.model
                }
            }
        }
    }

    Component {
        id: footerPiece
        Item {
            id: foot
            readonly property string empty: pageView.tab === 0 ? membersPage.membersEmpty : membersPage.invitesEmpty
            readonly property real column: pageView.width
            width: parent ? parent.width : 0
            height: empty.length > 0 ? emptyText.implicitHeight + 2 * Kit.r(20) + 1 : Kit.r(10)
            TableFrame {
                x: Math.max(Kit.r(24), (foot.width - foot.column) / 2)
                width: foot.column
                height: parent.height
                lower: true
                Rectangle {
                    visible: foot.empty.length > 0 && pageView.tab === 0
                    width: parent.width
                    height: 1
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.06)
                }
                VText {
                    id: emptyText
                    objectName: "emptyLine"
                    visible: foot.empty.length > 0
                    width: parent.width
                    y: Kit.r(20) + 1
                    horizontalAlignment: Text.AlignHCenter
                    text: foot.empty
                    textFormat: Text.PlainText
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }

    ModalPresenter {
        objectName: "invitePresenter"
        presented: pageView.inviting
        source: "qrc:/Vusk/Sharing/InviteSheet.qml"
        onPresentedChanged: if (!presented) pageView.inviting = false
    }
    ModalPresenter {
        objectName: "removePresenter"
        presented: pageView.removing !== null && "title" in properties
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: pageView.removing === null ? ({}) : ({
            title: membersPage.removeTitle(pageView.removing.name),
            message: membersPage.removeMessage,
            action: "Remove" })
        property string userId: pageView.removing === null ? "" : pageView.removing.userId
        onPresentedChanged: if (!presented) pageView.removing = null
        onDone: SharingState.removeMember(userId)
    }
    ModalPresenter {
        objectName: "resetPresenter"
        presented: pageView.resetting
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        properties: ({
            title: "Make a new join link?",
            message: "The old link stops working. Anyone who has it will need the new one.",
            action: "Make new link" })
        onPresentedChanged: if (!presented) pageView.resetting = false
        onDone: SharingState.setJoinLink(true, true)
    }
}
