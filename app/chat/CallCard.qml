import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Chat

// The state of the call a message announces, in place of its text: who is in it and for how
// long with a button to join or open it, or how long it lasted.
Item {
    id: card
    objectName: "callCard"
    property alias messageId: logic.messageId
    readonly property alias logic: logic
    readonly property color tint: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    visible: logic.shown
    implicitWidth: Math.min(box.implicitWidth, Kit.r(380))
    implicitHeight: visible ? box.height + Kit.r(2) : 0

    CallLogic { id: logic }

    Rectangle {
        id: box
        y: Kit.r(2)
        width: card.width
        implicitWidth: row.implicitWidth + 2 * Kit.r(10)
        height: row.implicitHeight + 2 * Kit.r(10)
        radius: Kit.r(10)
        color: "transparent"
        border.width: 1
        border.color: card.tint

        Row {
            id: row
            x: Kit.r(10)
            y: Kit.r(10)
            width: box.width - 2 * Kit.r(10)
            spacing: Kit.r(12)
            Rectangle {
                id: square
                objectName: "cardSquare"
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(34)
                height: Kit.r(34)
                radius: Kit.r(8)
                color: logic.live ? CallLook.talking : card.tint
                SvgIcon {
                    anchors.centerIn: parent
                    path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                    size: 16
                    weight: 2
                    color: logic.live ? "white" : Env.theme.muted
                }
            }
            Column {
                id: titles
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(2)
                // What is left beside the square and, while live, the least space and the button.
                readonly property real room: row.width - square.width - row.spacing
                                             - (logic.live ? Kit.r(16) + join.width + 2 * row.spacing : 0)
                width: Math.min(Math.max(titleText.implicitWidth, detailText.implicitWidth), room)
                VText {
                    id: titleText
                    width: parent.width
                    elide: Text.ElideRight
                    objectName: "cardTitle"
                    text: logic.cardTitle
                    size: 13
                    weight: Kit.semibold
                    color: Env.theme.text
                }
                VText {
                    id: detailText
                    width: parent.width
                    elide: Text.ElideRight
                    objectName: "cardDetail"
                    text: logic.detail
                    size: 11
                    color: Env.theme.muted
                }
            }
            Item {
                visible: logic.live
                width: Math.max(Kit.r(16), row.width - square.width - titles.width - join.width - 3 * row.spacing)
                height: 1
            }
            Button {
                id: join
                objectName: "cardJoin"
                visible: logic.live
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                leftPadding: Kit.r(14)
                rightPadding: Kit.r(14)
                implicitHeight: Kit.r(28)
                onClicked: logic.clickCard()
                contentItem: VText {
                    text: logic.cardButton
                    size: 13
                    weight: Kit.semibold
                    color: "white"
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: Kit.r(7); color: CallLook.talking }
            }
        }
    }
}
