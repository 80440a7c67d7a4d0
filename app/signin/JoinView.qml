import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.SignIn

// An invite code: what it leads to, and one button that joins.
OnboardingPage {
    id: view
    objectName: "joinView"
    property string workspaceId
    property bool creating
    property int firstStep
    property string code

    columnWidth: 440
    alignment: Qt.AlignHCenter
    topBar: Component {
        SignedInAs {
            email: join.email
            action: "Use another account"
            onActivated: join.signOut()
        }
    }

    JoinFlow {
        app: SessionCore
        id: join
        code: view.code
        onCodeChanged: load()
    }
    Component.onCompleted: join.load()

    BusyIndicator {
        visible: !join.hasPreview && join.error.length === 0
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: Kit.r(20)
        implicitHeight: Kit.r(20)
    }

    Column {
        objectName: "joinError"
        visible: !join.hasPreview && join.error.length > 0
        width: parent.width
        spacing: Kit.r(16)
        OnboardingError { message: join.error; horizontalAlignment: Text.AlignHCenter }
        OnboardingButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Pick a workspace"
            kind: "secondary"
            minHeight: 36
            size: 13
            onClicked: join.cancel()
        }
    }

    Column {
        id: previewColumn
        objectName: "preview"
        visible: join.hasPreview
        width: parent.width
        spacing: 0
        readonly property var p: join.preview

        WorkspaceTile {
            anchors.horizontalCenter: parent.horizontalCenter
            name: parent.p.name || ""
            iconId: parent.p.iconId || ""
            color: Theme.color(parent.p.color || "")
            size: 64
            cornerRadius: 16
        }
        Item { width: 1; height: Kit.r(20) }
        VText {
            objectName: "joinTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Join " + (parent.p.name || "")
            size: 24
            weight: Kit.semibold
            font.letterSpacing: -0.24
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: Kit.r(8) }
        Text {
            objectName: "inviteLine"
            width: parent.width
            textFormat: Text.StyledText
            text: parent.p.hasInviter
                  ? "<b><font color=\"" + Env.theme.text + "\">" + SignInTexts.escaped(parent.p.inviter)
                    + "</font></b> invited you to work with the team in Vusk."
                  : "Anyone with the link can join the team in Vusk."
            font.family: "Inter"
            font.pixelSize: TextSize.fontSize(14, Env.textScale)
            color: Env.theme.muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: Kit.r(18); visible: people.visible }
        Row {
            id: people
            objectName: "people"
            visible: (parent.p.memberCount || 0) >= 1
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Kit.r(10)
            Row {
                spacing: -Kit.r(8)
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: view.visible ? (previewColumn.p.avatars || []) : []
                    delegate: PersonTile {
                        required property string modelData
                        name: modelData
                        size: 28
                        hasRing: true
                        ring: Onboarding.ringColor(Env.theme)
                    }
                }
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: previewColumn.p.people || ""
                size: 13
                color: Env.theme.muted
            }
        }
        Item { width: 1; height: Kit.r(24); visible: targets.visible }
        OnboardingCard {
            id: targets
            objectName: "targets"
            visible: (previewColumn.p.targets || []).length > 0
            Item {
                width: parent.width
                height: heading.implicitHeight + Kit.r(10) + Kit.r(4)
                VText {
                    id: heading
                    x: Kit.r(14)
                    y: Kit.r(10)
                    text: "YOU'LL BE ADDED TO"
                    size: 11
                    weight: Kit.semibold
                    font.letterSpacing: 0.66
                    color: Env.theme.muted
                }
            }
            Repeater {
                model: previewColumn.p.targets || []
                delegate: Item {
                    required property int index
                    required property var modelData
                    readonly property bool last: index === (previewColumn.p.targets || []).length - 1
                    width: parent ? parent.width : 0
                    height: targetName.implicitHeight + Kit.r(8) + (last ? Kit.r(12) : Kit.r(8))
                    Item {
                        id: glyph
                        x: Kit.r(14)
                        y: Kit.r(8)
                        width: Kit.r(16)
                        height: targetName.implicitHeight
                        Rectangle {
                            visible: modelData.project
                            anchors.centerIn: parent
                            width: Kit.r(10)
                            height: Kit.r(10)
                            radius: Kit.r(3)
                            color: Theme.color(modelData.color)
                        }
                        VText { visible: !modelData.project; anchors.centerIn: parent; text: "#"; size: 13; color: Env.theme.muted }
                    }
                    VText {
                        id: targetName
                        anchors.left: glyph.right
                        anchors.leftMargin: Kit.r(10)
                        y: Kit.r(8)
                        text: modelData.name
                        size: 13
                    }
                    VText {
                        anchors.right: parent.right
                        anchors.rightMargin: Kit.r(14)
                        anchors.verticalCenter: targetName.verticalCenter
                        text: modelData.project ? "Project" : "Channel"
                        size: 12
                        color: Env.theme.muted
                    }
                }
            }
        }
        Item { width: 1; height: Kit.r(20) }
        OnboardingButton {
            objectName: "joinButton"
            text: "Join workspace"
            kind: "primary"
            minHeight: 40
            fullWidth: true
            size: 14
            enabled: !join.busy
            leading: join.busy ? joinSpinner : null
            trailing: Component { ShortcutBadge { text: "Ctrl+↵" } }
            onClicked: join.join()
        }
        Item { width: 1; height: Kit.r(10) }
        OnboardingError { message: join.error; horizontalAlignment: Text.AlignHCenter }
        Item { width: 1; height: Kit.r(14) }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Next: your profile and theme. Takes about a minute."
            size: 12
            color: Env.theme.muted
        }
    }
    Component {
        id: joinSpinner
        BusyIndicator { implicitWidth: Kit.r(14); implicitHeight: Kit.r(14); running: true }
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter", "Return", "Enter"]
        enabled: join.hasPreview && !join.busy
        onActivated: join.join()
    }
    Shortcut {
        sequence: "Esc"
        enabled: join.hasPreview && !join.busy
        onActivated: join.cancel()
    }
}
