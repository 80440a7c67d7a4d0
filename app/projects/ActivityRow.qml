import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText

// One row of the activity: the actor, the verb and the task (or the count of tasks), with its
// icon; a time only in today's section; a chevron for a group that folds. A click folds a group
// or opens the row's task.
Item {
    id: item
    property var row
    signal activated()
    readonly property bool line: row && row.rowType === 2
    readonly property bool group: row && row.expanded >= 0
    readonly property bool opens: row && !group && row.issueId.length > 0
    readonly property color body: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)

    height: history.height
    opacity: enabled ? 1 : 1
    Accessible.role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(6)
        color: area.containsMouse && (item.group || item.opens) ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.06 : 0.04) : "transparent"
    }
    HistoryRow {
        id: history
        x: item.line ? Kit.r(26) : 0
        width: parent.width - x
        at: item.row ? item.row.createdAt : 0
        time: item.row && item.row.today ? CommentKit.Trailing : CommentKit.Hidden
        expanded: item.group ? item.row.expanded === 1 : undefined
        icon: Component {
            Item {
                width: Kit.r(14)
                height: Kit.r(14)
                Avatar {
                    visible: item.row.icon === "avatar"
                    anchors.centerIn: parent
                    name: item.row.actor
                    size: 14
                }
                StatusIcon {
                    visible: item.row.icon === "status"
                    anchors.centerIn: parent
                    status: item.row.state
                    size: 14
                }
                SymbolIcon {
                    visible: ["plus", "person", "circle"].indexOf(item.row.icon) >= 0
                    anchors.centerIn: parent
                    name: visible ? item.row.icon : ""
                    size: 11
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
        }
        content: Component {
            Row {
                spacing: Kit.r(4)
                HistoryName { name: item.row.actor }
                VText { text: item.row.verb; textFormat: Text.PlainText; color: Env.theme.muted }
                VText {
                    visible: item.row.count > 1
                    text: item.row.count + " tasks"
                    textFormat: Text.PlainText
                    color: Env.theme.muted
                }
                VText {
                    visible: item.row.count === 1 && item.row.issueRef.length > 0
                    text: item.row.issueRef
                    textFormat: Text.PlainText
                    weight: Kit.medium
                    color: item.body
                }
                VText {
                    visible: item.row.count === 1
                    text: item.row.issueTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Env.theme.muted
                }
                VText {
                    visible: item.row.target.length > 0
                    text: "to"
                    textFormat: Text.PlainText
                    color: Env.theme.muted
                }
                HistoryStatus {
                    visible: item.row.verb === "moved" && item.row.targetState.length > 0
                    state: item.row.state
                }
                VText {
                    visible: item.row.target.length > 0 && !(item.row.verb === "moved" && item.row.targetState.length > 0) && item.row.verb !== "assigned"
                    text: item.row.target
                    textFormat: Text.PlainText
                    color: item.body
                }
                HistoryName {
                    visible: item.row.verb === "assigned"
                    name: item.row.target
                }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: item.group || item.opens
        onClicked: item.activated()
        C.ToolTip.visible: containsMouse && tip.length > 0
        C.ToolTip.text: tip
        C.ToolTip.delay: 600
        readonly property string tip: item.group ? (item.row.expanded === 1 ? "Fold" : "Show each")
                                                 : item.opens ? "Open " + item.row.issueRef : ""
    }
}
