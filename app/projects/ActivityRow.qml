import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText

// One row of the activity: the actor, the verb and the task (or the count of tasks), with its
// icon; a time only in today's section; a chevron for a group that folds. A click folds a group
// or opens the row's task.
Item {
    id: activity
    property var row
    signal activated()
    readonly property bool line: row && row.rowType === 2
    readonly property bool group: row && row.expanded >= 0
    readonly property bool opens: row && !group && row.issueId.length > 0
    readonly property var known: row && row.icon === "status" || (row && row.targetState.length > 0)
                                 ? row.status : ({ id: "", name: "", kind: 1, color: "", progress: 0 })
    readonly property color body: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)

    height: history.height
    opacity: enabled ? 1 : 1
    Accessible.role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: Kit.r(6)
        color: area.containsMouse && (activity.group || activity.opens) ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.06 : 0.04) : "transparent"
    }
    HistoryRow {
        id: history
        x: activity.line ? Kit.r(26) : 0
        width: parent.width - x
        at: activity.row ? activity.row.createdAt : 0
        time: activity.row && activity.row.today ? CommentKit.Trailing : CommentKit.Hidden
        expanded: activity.group ? activity.row.expanded === 1 : undefined
        icon: Component {
            Item {
                width: Kit.r(14)
                height: Kit.r(14)
                Avatar {
                    visible: activity.row.icon === "avatar"
                    anchors.centerIn: parent
                    name: activity.row.actor
                    size: 14
                }
                StatusIcon {
                    visible: activity.row.icon === "status"
                    anchors.centerIn: parent
                    status: activity.known
                    size: 14
                }
                SymbolIcon {
                    visible: ["plus", "person", "circle"].indexOf(activity.row.icon) >= 0
                    anchors.centerIn: parent
                    name: visible ? activity.row.icon : ""
                    size: 11
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
        }
        content: Component {
            Row {
                spacing: Kit.r(4)
                HistoryName { name: activity.row.actor }
                VText { text: activity.row.verb; textFormat: Text.PlainText; color: Env.theme.muted }
                VText {
                    visible: activity.row.count > 1
                    text: activity.row.count + " tasks"
                    textFormat: Text.PlainText
                    color: Env.theme.muted
                }
                VText {
                    visible: activity.row.count === 1 && activity.row.issueRef.length > 0
                    text: activity.row.issueRef
                    textFormat: Text.PlainText
                    weight: Kit.medium
                    color: activity.body
                }
                VText {
                    visible: activity.row.count === 1
                    text: activity.row.issueTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Env.theme.muted
                }
                VText {
                    visible: activity.row.target.length > 0
                    text: "to"
                    textFormat: Text.PlainText
                    color: Env.theme.muted
                }
                HistoryStatus {
                    visible: activity.row.verb === "moved" && activity.row.targetState.length > 0
                    state: activity.known
                }
                VText {
                    visible: activity.row.target.length > 0 && !(activity.row.verb === "moved" && activity.row.targetState.length > 0) && activity.row.verb !== "assigned"
                    text: activity.row.target
                    textFormat: Text.PlainText
                    color: activity.body
                }
                HistoryName {
                    visible: activity.row.verb === "assigned"
                    name: activity.row.target
                }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: activity.group || activity.opens
        onClicked: activity.activated()
        C.ToolTip.visible: containsMouse && tip.length > 0
        C.ToolTip.text: tip
        C.ToolTip.delay: 600
        readonly property string tip: activity.group ? (activity.row.expanded === 1 ? "Fold" : "Show each")
                                                 : activity.opens ? "Open " + activity.row.issueRef : ""
    }
}
