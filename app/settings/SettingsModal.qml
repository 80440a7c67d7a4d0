import QtQuick
import Vusk.Kit

// The frame of the workspace editors: the "Workspace" crumb and the title, the padded fields, and
// Cancel with one action button that Ctrl+Return also presses while `canSubmit` holds.
FocusScope {
    id: frame
    property string title
    property string action
    property string kind: "primary"
    property bool canSubmit: true
    property real baseWidth: 480
    default property alias content: body.content
    signal submit()

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: frame.canSubmit
        onActivated: frame.submit()
    }

    ModalCard {
        id: card
        cardWidth: Kit.r(frame.baseWidth)
        ModalHeader {
            crumb: ({ name: "Workspace", symbol: "building.columns" })
            title: frame.title
        }
        ModalBody {
            id: body
            topPadding: Kit.r(2)
            bottomPadding: Kit.r(20)
            spacing: Kit.r(14)
        }
        ModalFooter {
            ModalButton {
                objectName: "actionButton"
                kind: frame.kind
                text: frame.action
                enabled: frame.canSubmit
                onClicked: frame.submit()
                ShortcutBadge { text: "Ctrl+\u21B5" }
            }
        }
    }
}
