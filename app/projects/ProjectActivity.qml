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
        lines: AppModel.projects ? AppModel.projects.projectActivity : undefined
        states: AppModel.tasks ? AppModel.tasks.workflowStates : undefined
        projectId: section.info ? section.info.id : ""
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
        Loader {
            required property int rowType
            required property var model
            width: section.width
            sourceComponent: rowType === 0 ? dayTitle : rowType === 3 ? earlier : entry
            property var row: model
        }
    }

    Component {
        id: dayTitle
        VText {
            objectName: "dayTitle"
            topPadding: Kit.r(10)
            bottomPadding: Kit.r(4)
            text: parent.row.title
            textFormat: Text.PlainText
            size: 12
            weight: Kit.semibold
            color: Env.theme.muted
        }
    }
    Component {
        id: earlier
        Item {
            width: section.width
            height: more.height + Kit.r(6)
            ShowEarlierRow {
                id: more
                objectName: "showEarlier"
                y: Kit.r(6)
                width: parent.width
                count: parent.parent.row.count
                label: "Show earlier activity"
                action: function() { feed.showMore() }
            }
        }
    }
    Component {
        id: entry
        ActivityRow {
            width: section.width
            row: parent.row
            onActivated: {
                if (row.expanded >= 0) feed.toggle(row.groupId)
                else if (row.issueId.length > 0) AppModel.go({ kind: 8, id: row.issueId })
            }
        }
    }
}
