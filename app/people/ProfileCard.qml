import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.People

// One member's profile: the avatar, names and presence with their local time, the out-of-office
// banner or the status, the actions with the More menu, and the details. It draws nothing for an
// id that names no member. `closing` asks the host to close first (the modal does; the pane
// ignores it).
Item {
    id: card
    objectName: "profileCard"
    property string userId
    property bool inPane: true
    signal closing()
    readonly property PeopleState people: PeopleState
    readonly property alias face: face
    readonly property bool dark: Env.theme.isDark
    readonly property color soft: Kit.alpha(Env.theme.text, dark ? 0.82 : 0.8)

    implicitHeight: face.known ? stack.implicitHeight : 0
    height: implicitHeight

    ProfileLogic {
        id: face
        app: SessionCore
        userId: card.userId
    }

    function act(id) {
        card.closing()
        if (card.people) card.people.act(face.userId, id)
    }

    Column {
        id: stack
        visible: face.known
        width: card.width
        spacing: Kit.r(16)

        Row {
            objectName: "header"
            width: parent.width
            spacing: Kit.r(14)
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                name: face.member ? face.member.name : ""
                size: 64
                photo: face.member && face.member.avatarId ? face.member.avatarId : ""
                presence: face.presence
                ring: card.inPane ? Env.theme.window : Env.theme.modalSurface
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                spacing: Kit.r(3)
                Row {
                    spacing: Kit.r(6)
                    VText {
                        objectName: "displayName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: face.displayName
                        size: 18
                        weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    GuestBadge {
                        visible: face.member ? face.member.isGuest : false
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                VText {
                    objectName: "goesBy"
                    visible: face.goesBy !== ""
                    width: parent.width
                    text: face.goesBy
                    size: 13
                    color: card.soft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    objectName: "presenceLine"
                    spacing: Kit.r(6)
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Kit.r(7)
                        height: Kit.r(7)
                        radius: width / 2
                        color: face.dotColor
                    }
                    VText {
                        objectName: "presenceTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: face.presenceTitle
                        size: 12
                        weight: Kit.medium
                        color: card.soft
                    }
                    VText {
                        visible: face.zoneLine.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "·"
                        size: 12
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                    VText {
                        objectName: "zoneLine"
                        visible: face.zoneLine.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: face.zoneLine
                        size: 12
                        color: face.late ? Away.text : Env.theme.muted
                    }
                }
            }
        }

        OutOfOfficeBanner {
            visible: face.notice === "ooo"
            width: parent.width
            title: face.bannerTitle
            ooo: face.ooo
        }
        Rectangle {
            objectName: "statusLine"
            visible: face.notice === "status"
            width: parent.width
            height: Math.max(Kit.r(34), statusRow.implicitHeight + Kit.r(8))
            radius: Kit.r(8)
            color: Kit.alpha(Env.theme.text, card.dark ? 0.08 : 0.05)
            Row {
                id: statusRow
                x: Kit.r(14)
                width: parent.width - 2 * Kit.r(14)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(10)
                StatusMark {
                    id: mark
                    visible: face.statusEmoji.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    value: face.statusEmoji
                    size: 14
                }
                VText {
                    objectName: "statusText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: statusRow.width - (mark.visible ? mark.width + statusRow.spacing : 0)
                           - (until.visible ? until.implicitWidth + Kit.r(8) + statusRow.spacing : 0)
                    text: face.statusText
                    size: 13
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                VText {
                    id: until
                    objectName: "statusUntil"
                    visible: face.statusUntil.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: face.statusUntil
                    size: 12
                    color: Env.theme.muted
                }
            }
        }

        // The full row while it fits, else the one whose plain buttons show only their icons.
        Item {
            id: actions
            objectName: "actions"
            width: parent.width
            height: Kit.r(30)
            readonly property bool compact: fullWidth.implicitWidth > width
            Row {
                id: fullWidth
                // Measured, never shown: an invisible row would measure nothing.
                opacity: 0
                enabled: false
                spacing: Kit.r(8)
                Repeater {
                    model: face.buttons
                    ProfileButton {
                        required property var modelData
                        text: modelData.title
                        symbol: modelData.symbol
                        primary: modelData.primary
                    }
                }
                Item { width: Kit.r(30); height: 1 }
            }
            Row {
                objectName: "buttons"
                spacing: Kit.r(8)
                Repeater {
                    model: face.buttons
                    ProfileButton {
                        required property var modelData
                        objectName: "button_" + modelData.id
                        text: modelData.title
                        symbol: modelData.symbol
                        tooltip: modelData.tooltip
                        primary: modelData.primary
                        compact: actions.compact
                        onClicked: card.act(modelData.id)
                    }
                }
            }
            C.AbstractButton {
                id: more
                objectName: "more"
                anchors.right: parent.right
                width: Kit.r(30)
                height: Kit.r(30)
                hoverEnabled: true
                Accessible.name: "More"
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                C.ToolTip.text: "More"
                background: Rectangle {
                    radius: Kit.r(8)
                    color: "transparent"
                    border.width: 1
                    border.color: Kit.alpha(Env.theme.text, card.dark ? 0.14 : 0.09)
                }
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 12
                        color: Env.theme.muted
                    }
                }
                onClicked: moreMenu.open(more, 0, more.height)
                PersonMenu {
                    id: moreMenu
                    objectName: "moreMenu"
                    userId: face.userId
                }
            }
        }

        Column {
            objectName: "details"
            width: parent.width
            spacing: 0
            SectionLabel {
                title: "Details"
                bottomPadding: Kit.r(6)
            }
            Repeater {
                model: [
                    { symbol: "envelope", label: "Email", value: face.member ? face.member.email : "", shown: true },
                    { symbol: "phone", label: "Phone", value: face.member ? face.member.phone : "",
                      shown: face.member ? face.member.phone.length > 0 : false },
                    { symbol: "clock", label: "Local time", value: face.localDetail, shown: face.localDetail.length > 0 }
                ]
                Row {
                    required property var modelData
                    objectName: "detail_" + modelData.label
                    visible: modelData.shown
                    height: visible ? Kit.r(36) : 0
                    spacing: Kit.r(10)
                    Item {
                        width: Kit.r(16)
                        height: parent.height
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: modelData.symbol
                            size: 11
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Kit.r(92)
                        text: modelData.label
                        size: 12
                        color: Env.theme.muted
                    }
                    TextEdit {
                        objectName: "value"
                        anchors.verticalCenter: parent.verticalCenter
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: modelData.value
                        font.family: "Inter"
                        font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
                        color: Env.theme.text
                        selectionColor: Kit.alpha(Env.theme.accent, 0.3)
                    }
                }
            }
        }
    }
}
