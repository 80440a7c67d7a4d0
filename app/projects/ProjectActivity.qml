import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Projects

// What happened to the project's tasks, newest first: like changes of one person on one day in
// one row that unfolds, sectioned by day, twelve groups at first and more on demand.
Column {
    id: section
    property var info

    ActivityFeed {
        id: feed
        objectName: "feed"
        lines: ProjectsState.projectActivity
        states: Shared.workflowStates
        projectId: section.info ? section.info.id : ""
        window: section.Window.window
    }

    SectionHeading { title: "Activity"; bottomPadding: Kit.r(2) }
    VText {
        objectName: "activityEmpty"
        visible: feed.groups === 0
        topPadding: Kit.r(6)
        text: "Nothing yet. Changes to tasks show up here."
        textFormat: Text.PlainText
        size: 13
        color: Env.theme.muted
    }
    Repeater {
        model: feed.rows
        Item {
            id: entry
            required property int rowType
            required property string title
            required property bool today
            required property int count
            required property int expanded
            required property string actor
            required property string verb
            required property string issueRef
            required property string issueTitle
            required property string issueId
            required property string target
            required property string targetState
            required property string icon
            required property var createdAt
            required property string groupId
            required property var status
            readonly property var row: ({ rowType, title, today, count, expanded, actor, verb,
                                          issueRef, issueTitle, issueId, target, targetState,
                                          icon, createdAt, groupId, status })
            width: section.width
            height: rowType === 0 ? dayTitle.height : rowType === 3 ? more.height + Kit.r(6) : activityRow.height

            VText {
                id: dayTitle
                objectName: "dayTitle"
                visible: entry.rowType === 0
                topPadding: Kit.r(10)
                bottomPadding: Kit.r(4)
                text: entry.title
                textFormat: Text.PlainText
                size: 12
                weight: Kit.semibold
                color: Env.theme.muted
            }
            ShowEarlierRow {
                id: more
                objectName: "showEarlier"
                visible: entry.rowType === 3
                y: Kit.r(6)
                width: parent.width
                count: entry.count
                label: "Show earlier activity"
                onActivated: feed.showMore()
            }
            ActivityRow {
                id: activityRow
                objectName: "activityRow"
                visible: entry.rowType === 1 || entry.rowType === 2
                width: parent.width
                row: entry.row
                onActivated: {
                    if (entry.expanded >= 0) feed.toggle(entry.groupId)
                    else if (entry.issueId.length > 0) SessionCore.go({ kind: 8, id: entry.issueId })
                }
            }
        }
    }
}
