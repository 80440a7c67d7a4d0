import QtQuick
import Vusk.Kit

// Asks before a destructive action: a warning icon, the question, what will happen, Cancel and the
// red action. Confirming closes first, then emits `done(true)`; cancelling only closes.
FocusScope {
    id: confirm
    property string title
    property string message
    property string action
    signal done(var result)

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    function confirmNow() {
        Env.closeModal()
        confirm.done(true)
    }

    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            confirm.confirmNow()
        }
    }

    ModalCard {
        id: card
        cardWidth: Kit.r(440)
        Item {
            width: parent.width
            height: content.implicitHeight + Kit.r(24) + 20
            Column {
                id: content
                x: Kit.r(24)
                y: Kit.r(24)
                width: parent.width - 2 * Kit.r(24)
                spacing: Kit.r(10)
                Rectangle {
                    objectName: "iconSquare"
                    width: Kit.r(36)
                    height: Kit.r(36)
                    radius: Kit.r(10)
                    color: Env.theme.isDark ? Kit.alpha(Signal.danger, 0.18) : Signal.dangerFill
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "exclamationmark.triangle"
                        size: 16
                        color: Signal.danger
                    }
                }
                VText {
                    objectName: "title"
                    width: parent.width
                    text: confirm.title
                    size: 16
                    weight: Kit.semibold
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "message"
                    width: parent.width
                    text: confirm.message
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * 1.2 + 4
                }
            }
        }
        ModalFooter {
            inset: Kit.r(24)
            ModalButton {
                objectName: "actionButton"
                kind: "danger"
                text: confirm.action
                onClicked: confirm.confirmNow()
            }
        }
    }
}
