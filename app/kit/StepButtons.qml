import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A step's button row: Back (Ctrl+[ and Escape) when `hasBack`, "Skip for now" when `hasSkip`,
// and the primary button (Return and Ctrl+Return), disabled while it cannot continue or is busy.
Item {
    id: buttons
    property bool hasBack: false
    property bool hasSkip: false
    property string primary
    property bool canContinue: true
    property bool busy: false
    readonly property bool ready: canContinue && !busy
    signal back()
    signal skip()
    signal next()

    width: parent ? parent.width : implicitWidth
    implicitHeight: row.implicitHeight + Kit.r(4)

    Row {
        id: row
        y: Kit.r(4)
        width: parent.width
        spacing: Kit.r(8)
        OnboardingButton {
            id: backButton
            objectName: "back"
            visible: buttons.hasBack
            text: "Back"
            kind: "secondary"
            onClicked: buttons.back()
        }
        Item {
            width: Math.max(0, row.width - (backButton.visible ? backButton.width + row.spacing : 0)
                            - (skipButton.visible ? skipButton.width + row.spacing : 0)
                            - nextButton.width - row.spacing)
            height: 1
        }
        OnboardingButton {
            id: skipButton
            objectName: "skip"
            visible: buttons.hasSkip
            text: "Skip for now"
            kind: "ghost"
            onClicked: buttons.skip()
        }
        OnboardingButton {
            id: nextButton
            objectName: "primary"
            text: buttons.primary
            kind: "primary"
            enabled: buttons.ready
            leading: buttons.busy ? spinner : null
            trailing: badge
            onClicked: buttons.next()
        }
    }
    Component {
        id: spinner
        BusyIndicator { implicitWidth: Kit.r(14); implicitHeight: Kit.r(14); running: true; palette.dark: Env.theme.onAccent }
    }
    Component {
        id: badge
        ShortcutBadge { text: "Ctrl+↵"; color: Kit.alpha(Env.theme.onAccent, 0.18) }
    }
    Shortcut {
        sequences: ["Ctrl+[", "Esc"]
        enabled: buttons.hasBack && buttons.visible
        onActivated: buttons.back()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter", "Return", "Enter"]
        enabled: buttons.ready && buttons.visible
        onActivated: buttons.next()
    }
}
