import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// One status on the board: folded to a strip while it has no tasks, else its header and cards
// with room below them. The whole column is a drop target for its end; each card for the place
// before it.
Rectangle {
    id: column
    required property string stateId
    required property var status
    required property var count
    required property bool folded
    required property bool hidden
    required property string tip
    required property string speech
    property int fullWidth: Kit.r(280)
    property BoardColumnModel board
    property DragPreview preview
    property IssueMenu menu
    readonly property bool marked: board && board.target === stateId
    readonly property string name: status ? status.name : ""
    signal compose(string stateId)

    objectName: "column." + stateId
    width: folded ? Kit.r(44) : fullWidth
    radius: Kit.r(10)
    color: Kit.alpha(Env.theme.text, marked ? 0.07 : 0.03)
    border.width: 1
    border.color: marked ? Kit.alpha(Env.theme.accent, 0.5) : "transparent"
    Behavior on width {
        NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    DropArea {
        id: area
        property string entered
        anchors.fill: parent
        keys: ["text/plain"]
        onEntered: { entered = column.stateId; column.board.enterColumn(entered) }
        onExited: { column.board.leaveColumn(entered); entered = "" }
        onDropped: drop => {
            entered = ""
            drop.accepted = column.board.drop(
                IssueKit.dropItems(drop.source ? drop.source.taskId : undefined, drop.text),
                column.stateId, undefined)
        }

        Loader {
            anchors.fill: parent
            sourceComponent: column.folded ? foldedStrip : fullColumn
        }
    }

    Component {
        id: foldedStrip
        Item {
            objectName: "folded"
            Accessible.role: Accessible.Button
            Accessible.name: column.speech
            Accessible.onPressAction: column.compose(column.stateId)
            ToolTip.visible: strip.hovered
            ToolTip.text: column.tip
            ToolTip.delay: 600
            HoverHandler { id: strip }
            TapHandler { onTapped: column.compose(column.stateId) }
            Column {
                y: Kit.r(12)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Kit.r(12)
                StatusIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    status: column.status
                    size: 14
                }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Kit.r(20)
                    height: Kit.r(120)
                    VText {
                        anchors.centerIn: parent
                        rotation: 90
                        text: column.name
                        size: 13
                        weight: Kit.semibold
                        color: Env.theme.muted
                    }
                }
                VText {
                    objectName: "zero"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !column.hidden
                    text: "0"
                    size: 12
                    color: Env.theme.muted
                }
            }
        }
    }

    Component {
        id: fullColumn
        Item {
            Row {
                id: head
                x: Kit.r(8) + Kit.r(4)
                y: Kit.r(8)
                width: parent.width - 2 * x
                spacing: Kit.r(8)
                StatusIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    status: column.status
                    size: 14
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: column.name
                    size: 13
                    weight: Kit.semibold
                }
                VText {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    text: column.count
                    size: 12
                    color: Env.theme.muted
                }
            }
            HoverButton {
                objectName: "add"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(8) + Kit.r(4)
                anchors.verticalCenter: head.verticalCenter
                readonly property string help: "New task in " + column.name
                Accessible.name: help
                ToolTip.visible: hovered
                ToolTip.text: help
                ToolTip.delay: 600
                onClicked: column.compose(column.stateId)
                contentItem: SymbolIcon { name: "plus"; size: 12; color: Env.theme.muted }
            }
            ListView {
                id: cards
                objectName: "cards"
                // The list starts a marker's height above the first card, so the marker
                // before that card is drawn rather than clipped.
                x: Kit.r(8)
                y: head.y + head.height + Kit.r(8) - topMargin
                width: parent.width - 2 * Kit.r(8)
                height: parent.height - y - Kit.r(8)
                topMargin: Kit.r(6)
                model: column.board ? column.board.cards(column.stateId) : null
                reuseItems: true
                clip: true
                spacing: Kit.r(8)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                footer: Item { width: cards.width; height: Kit.r(60) }
                delegate: IssueCard {
                    id: cardItem
                    required property var model
                    readonly property string issueId: model.issueId
                    issue: model.issue
                    speech: model.speech
                    objectName: "card." + issueId
                    width: cards.width
                    preview: column.preview
                    menu: column.menu
                    DropArea {
                        property string entered
                        anchors.fill: parent
                        keys: ["text/plain"]
                        onEntered: {
                            entered = cardItem.issueId
                            column.board.enterCard(entered, column.stateId)
                        }
                        onExited: { column.board.leaveCard(entered); entered = "" }
                        onDropped: drop => {
                            const before = entered.length > 0 ? entered : cardItem.issueId
                            entered = ""
                            drop.accepted = column.board.drop(
                                IssueKit.dropItems(drop.source ? drop.source.taskId : undefined,
                                                     drop.text),
                                column.stateId, before)
                        }
                    }
                    DropLine {
                        y: -Kit.r(4) - Kit.r(1)
                        on: column.board && column.board.cardTarget === cardItem.issueId
                    }
                }
            }
        }
    }
}
