import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// Snoozes one row: ready-made times, a typed time, or a day and time picked by hand. Keys go to
// the text field; Escape belongs to the modal host.
FocusScope {
    id: modal
    property var item
    signal done(var result)
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    SnoozeLogic {
        id: sheet
        onChosen: (until) => {
            InboxState.snooze(modal.item.id, until)
            Env.closeModal()
        }
    }

    Keys.onPressed: (event) => {
        if (sheet.picking && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            sheet.choosePicked()
        }
    }

    ModalCard {
        id: card
        cardWidth: Kit.r(480)
        Column {
            width: parent.width
            ModalHeader {
                width: parent.width
                crumb: ({ name: "Inbox", symbol: "tray" })
                title: "Snooze \u201c" + (modal.item ? modal.item.title : "") + "\u201d"
            }
            Item {
                width: parent.width
                height: Kit.r(42)
                Row {
                    x: Kit.r(24)
                    width: parent.width - 2 * Kit.r(24)
                    height: parent.height
                    spacing: Kit.r(8)
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock"
                        size: 13
                        color: Env.theme.muted
                    }
                    TextInput {
                        id: field
                        objectName: "field"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - Kit.r(21)
                        focus: true
                        color: Env.theme.text
                        font.pixelSize: TextSize.fontSize(13, Env.textScale)
                        onTextChanged: sheet.text = text
                        Keys.onPressed: (event) => {
                            if (event.modifiers & Qt.ControlModifier) return
                            if (sheet.key(event.key)) event.accepted = true
                        }
                        VText {
                            visible: field.text.length === 0
                            text: "Snooze until\u2026 (try \u201cmon 9am\u201d)"
                            color: Env.theme.muted
                        }
                    }
                }
                ModalHairline { anchors.bottom: parent.bottom; width: parent.width }
            }
            Column {
                objectName: "choices"
                visible: !sheet.picking
                x: Kit.r(16)
                width: parent.width - 2 * Kit.r(16)
                topPadding: Kit.r(6)
                bottomPadding: Kit.r(6)
                VText {
                    objectName: "hint"
                    visible: sheet.choices.length === 0
                    x: Kit.r(10)
                    height: Math.max(implicitHeight, Kit.r(34))
                    verticalAlignment: Text.AlignVCenter
                    text: "Try a day and time, like \u201ctomorrow 3pm\u201d or \u201cDec 14\u201d."
                    size: 12
                    color: Env.theme.muted
                }
                Repeater {
                    model: sheet.choices
                    C.AbstractButton {
                        required property var modelData
                        required property int index
                        objectName: "choice_" + modelData.id
                        width: parent.width
                        implicitHeight: Math.max(Kit.r(34), contentItem.children[0].implicitHeight)
                        hoverEnabled: true
                        onHoveredChanged: if (hovered) sheet.picked = index
                        onClicked: sheet.choose(index)
                        background: Rectangle {
                            radius: Kit.r(8)
                            color: index === sheet.picked
                                   ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.2 : 0.1)
                                   : "transparent"
                        }
                        // The texts carry no ids: an id under a deferred property would make the
                        // item at once.
                        contentItem: Item {
                            VText {
                                x: Kit.r(10)
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.title
                                weight: index === sheet.picked ? Kit.semibold : Kit.medium
                            }
                            VText {
                                anchors.right: parent.right
                                anchors.rightMargin: Kit.r(10)
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.time
                                size: 12
                                color: Env.theme.muted
                            }
                        }
                    }
                }
            }
            Column {
                objectName: "picker"
                visible: sheet.picking
                x: Kit.r(24)
                width: parent.width - 2 * Kit.r(24)
                topPadding: Kit.r(24)
                bottomPadding: Kit.r(24)
                spacing: Kit.r(12)
                MonthGrid {
                    model: sheet.grid
                    onMove: (months) => sheet.moveMonth(months)
                    onPick: (day) => sheet.pickDay(day)
                }
                TimeBox {
                    text: sheet.timeText
                    editing: true
                    onSubmitted: sheet.typeTime(input.text)
                }
                Item {
                    width: parent.width
                    height: snoozeButton.implicitHeight
                    ModalButton {
                        id: snoozeButton
                        objectName: "snoozeUntil"
                        anchors.right: parent.right
                        kind: "primary"
                        text: "Snooze until " + sheet.dateText
                        onClicked: sheet.choosePicked()
                    }
                }
            }
            // Square on top, rounded below as the card is.
            Item {
                id: footerBand
                readonly property color tint: Qt.tint(Env.theme.window, Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.04 : 0.03))
                width: parent.width
                height: Math.max(Kit.r(38), footer.implicitHeight)
                Rectangle { anchors.fill: parent; radius: Kit.r(14); color: footerBand.tint }
                Rectangle { width: parent.width; height: parent.height / 2; color: footerBand.tint }
                ModalHairline { width: parent.width }
                VText {
                    id: footer
                    x: Kit.r(24)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Comes back early if someone replies."
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }
}
