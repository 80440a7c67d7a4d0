import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Vusk
import Vusk.Kit
import Vusk.Setup

// Teammates by e-mail, as members or admins; the workspace's join link and its domain.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    // Given to every step the get-started card opens; only the theme step reads it.
    property bool creating
    // The flow's function for a finished step, called through call(): the linter cannot tell a
    // function held untyped from any other value.
    property var done: null
    readonly property alias state: invite
    readonly property bool dark: Env.theme.isDark
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    InviteStepLogic {
        id: invite
        app: SessionCore
        workspaceId: step.workspaceId
        modal: step.chrome === "modal"
        onDone: if (step.done) step.done.call(null)
    }
    Component.onCompleted: invite.appear()
    Component.onDestruction: invite.leave()

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Invite your team"
        subtitle: invite.subtitle
        modalTitle: "Invite your team"
        primary: invite.primary
        canContinue: invite.canContinue
        busy: invite.busy
        error: invite.error
        onNext: invite.next()

        Column {
            width: parent.width
            spacing: Kit.r(6)
            VText {
                text: "Email addresses"
                size: 12
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, step.dark ? 0.75 : 0.78)
            }
            Rectangle {
                id: box
                objectName: "addressBox"
                width: parent.width
                height: Math.max(Kit.r(76), chips.implicitHeight + 2 * Kit.r(8))
                radius: Kit.r(8)
                color: Env.theme.surface
                border.width: 1
                border.color: field.activeFocus ? Env.theme.accent
                                                : Kit.alpha(Env.theme.text, step.dark ? 0.22 : 0.17)
                MouseArea {
                    anchors.fill: parent
                    onClicked: field.forceActiveFocus()
                }
                // Each committed address and its remove button, in the slipping colours when it
                // does not look like an address; the field follows the last chip.
                ChipFlow {
                    id: chips
                    objectName: "chips"
                    x: Kit.r(8)
                    y: Kit.r(8)
                    // The field follows the last chip. It is placed once the chips are laid out: a
                    // binding on the tail would lay them out while it reads, and so read itself.
                    onLaidOut: field.follow()
                    onXChanged: field.follow()
                    onYChanged: field.follow()
                    width: parent.width - 2 * Kit.r(8)
                    height: implicitHeight
                    Accessible.role: Accessible.List
                    model: invite.chips
                    textRole: "address"
                    validRole: "valid"
                    spacing: Kit.r(6)
                    tailWidth: field.width
                    tailHeight: field.height
                    font: Qt.font({ family: "Inter", weight: Kit.medium,
                                    pixelSize: TextSize.fontSize(12.5, Env.textScale) })
                    chipHeight: Kit.r(26)
                    radius: Kit.r(6)
                    leading: Kit.r(9)
                    textGap: Kit.r(4)
                    buttonSide: Kit.r(18)
                    trailing: Kit.r(4)
                    crossSide: TextSize.fontSize(9, Env.textScale)
                    fill: Kit.alpha(Env.theme.accent, step.dark ? 0.2 : 0.1)
                    ink: Env.theme.accent
                    crossColor: Env.theme.accent
                    invalidFill: Pace.slippingFill
                    invalidInk: Pace.slippingText
                    invalidCross: Pace.slippingText
                    removeName: "Remove %1"
                    onRemoved: (index, address) => invite.remove(address)
                }
                T.TextField {
                    id: field
                    objectName: "addressField"
                    function follow() {
                        x = chips.x + chips.tailX
                        y = chips.y + chips.tailY
                    }
                    Component.onCompleted: follow()
                    // At least 180, and the whole prompt while it shows.
                    width: Math.max(Kit.r(180), prompt.visible ? prompt.implicitWidth : 0)
                           + 2 * Kit.r(4)
                    height: Kit.r(26)
                    leftPadding: Kit.r(4)
                    rightPadding: Kit.r(4)
                    verticalAlignment: TextInput.AlignVCenter
                    color: Env.foreground
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    selectByMouse: true
                    Accessible.name: "Email addresses"
                    text: invite.draft
                    onTextChanged: invite.draft = text
                    // Return commits the draft; the step's own Return shortcut would send.
                    Keys.onShortcutOverride: (event) => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            event.accepted = (event.modifiers & Qt.ControlModifier) === 0
                    }
                    onAccepted: invite.commit()
                    Text {
                        id: prompt
                        objectName: "prompt"
                        x: field.leftPadding
                        height: field.height
                        text: invite.prompt
                        textFormat: Text.PlainText
                        font: field.font
                        color: Kit.alpha(Env.theme.muted, 0.68)
                        visible: field.length === 0 && field.preeditText.length === 0
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            Row {
                spacing: Kit.r(8)
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Invite as"
                    size: 12
                    color: Env.theme.muted
                }
                C.AbstractButton {
                    id: role
                    objectName: "role"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: roleRow.implicitWidth + 2 * Kit.r(8)
                    implicitHeight: Kit.r(26)
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: roleText.text
                    onClicked: roleMenu.open()
                    // A child filling the button, not its content item: an id under a deferred
                    // property makes the item at once.
                    Item {
                        anchors.fill: parent
                        Row {
                            id: roleRow
                            anchors.centerIn: parent
                            spacing: Kit.r(4)
                            VText {
                                id: roleText
                                objectName: "roleText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: invite.admin ? "Admin" : "Member"
                                size: 12
                                weight: Kit.medium
                            }
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.down"
                                size: 9
                                color: Env.theme.muted
                            }
                        }
                    }
                    background: Rectangle {
                        radius: Kit.r(6)
                        color: Env.theme.surface
                        border.width: 1
                        border.color: Kit.alpha(Env.theme.text, step.dark ? 0.14 : 0.1)
                    }
                    PopupMenu {
                        id: roleMenu
                        objectName: "roleMenu"
                        y: role.height
                        C.MenuItem { objectName: "member"; text: "Member"; onTriggered: invite.admin = false }
                        C.MenuItem { objectName: "admin"; text: "Admin"; onTriggered: invite.admin = true }
                    }
                }
            }
        }

        OnboardingCard {
            objectName: "linkCard"
            Item {
                objectName: "domainRow"
                visible: invite.hasDomain
                width: parent.width
                height: visible ? domainText.implicitHeight + 2 * Kit.r(12) : 0
                Column {
                    id: domainText
                    x: Kit.r(14)
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * Kit.r(14) - domainSwitch.width - Kit.r(12)
                    spacing: Kit.r(2)
                    VText {
                        width: parent.width
                        text: invite.domainTitle
                        size: 13
                        weight: Kit.semibold
                        elide: Text.ElideRight
                    }
                    VText {
                        width: parent.width
                        text: invite.domainDetail
                        size: 12
                        color: Env.theme.muted
                        wrapMode: Text.Wrap
                    }
                }
                ModalSwitch {
                    id: domainSwitch
                    objectName: "domainSwitch"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(14)
                    anchors.verticalCenter: parent.verticalCenter
                    checked: invite.domainJoin
                    onToggled: invite.domainJoin = checked
                    Accessible.name: invite.domainTitle
                }
            }
            RowSplit { visible: invite.hasDomain }
            Item {
                objectName: "linkRow"
                width: parent.width
                height: Math.max(copy.height, linkText.implicitHeight) + 2 * Kit.r(10)
                SymbolIcon {
                    id: linkIcon
                    x: Kit.r(14)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "link"
                    size: 12
                    color: Env.theme.muted
                }
                VText {
                    id: linkText
                    objectName: "link"
                    anchors.left: linkIcon.right
                    anchors.leftMargin: Kit.r(10)
                    anchors.right: copy.left
                    anchors.rightMargin: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    text: invite.shownLink
                    size: 13
                    color: Kit.alpha(Env.theme.text, step.dark ? 0.75 : 0.78)
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                OnboardingButton {
                    id: copy
                    objectName: "copy"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    text: invite.copied ? "Copied" : "Copy link"
                    kind: "secondary"
                    minHeight: 30
                    size: 12.5
                    enabled: invite.link.length > 0
                    onClicked: invite.copyLink()
                }
            }
        }
    }
}
