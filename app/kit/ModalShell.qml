import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A sheet that submits: header, content, and a footer with Cancel and the primary button, which
// Ctrl+Return also presses while `canSubmit` holds. The sheet's `submit` decides about closing.
// When the host offers less height than the card needs, the content scrolls and the footer stays.
FocusScope {
    id: shell
    property var crumb: ({ name: "" })
    property string title
    property int size: ModalSize.Medium
    property string action
    property bool canSubmit: true
    property real footerInset: Kit.r(24)
    property alias leading: footer.leading
    default property alias content: contentColumn.data
    signal submit()

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            if (shell.canSubmit) shell.submit()
        }
    }

    ModalCard {
        id: card
        cardWidth: Kit.r(ModalSize.baseWidth(shell.size))
        ModalHeader {
            id: header
            crumb: shell.crumb
            title: shell.title
        }
        Flickable {
            id: body
            objectName: "shellBody"
            // The modal host's room below the card's top edge (infinite without a host).
            readonly property real room: Env.modalRoom - header.height - footer.height
            width: parent.width
            height: Math.max(0, Math.min(contentColumn.implicitHeight, room))
            contentWidth: width
            contentHeight: contentColumn.implicitHeight
            interactive: contentHeight > height
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollIndicator.vertical: C.ScrollIndicator { visible: body.interactive }
            Column {
                id: contentColumn
                width: body.width
            }
        }
        ModalFooter {
            id: footer
            inset: shell.footerInset
            ModalButton {
                objectName: "primaryButton"
                kind: "primary"
                text: shell.action
                enabled: shell.canSubmit
                onClicked: shell.submit()
                ShortcutBadge { text: "Ctrl+\u21B5" }
            }
        }
    }
}
