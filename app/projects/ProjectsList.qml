import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The list layout: the health strip of every shown project, the column titles and the current
// tab's projects grouped by status under headers that fold them and start a project in their
// status. The two rightmost columns give way as the list narrows; titles and cells share widths.
Item {
    id: list
    objectName: "projectsList"
    property OverviewLogic overview
    signal newProject(int status)
    readonly property int dropped: overview ? overview.dropped(strip.width, LayoutScale.value) : 0
    // Health, lead, target, progress, next milestone.
    readonly property var widths: [116, 60, 92, 92, 132]
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    Env.fontSize: 13
    Env.fontWeight: Kit.regular

    PeekLogic { id: peekState }

    HealthStrip {
        id: strip
        anchors.left: parent.left
        anchors.right: parent.right
        counts: list.overview ? list.overview.strip : [0, 0, 0, 0]
        dueText: list.overview ? list.overview.dueText : ""
    }
    Item {
        id: columns
        objectName: "columns"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: Kit.r(34)
        Env.fontSize: 12
        Env.fontWeight: Kit.medium
        Env.foreground: Env.theme.muted
        RowGrid {
            anchors.fill: parent
            dropped: list.dropped
            widths: list.widths
            titles: ["Name", "Health", "Lead", "Target", "Progress", "Next milestone"]
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Kit.r(1)
            color: Kit.alpha(list.hairline, list.hairline.a * 0.7)
        }
    }
    ListView {
        id: lines
        objectName: "lines"
        anchors.top: columns.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: list.overview ? list.overview.lines : null
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        footer: Item {
            width: lines.width
            height: (list.overview && list.overview.tabLines === 0 ? empty.implicitHeight + 2 * Kit.r(40) : 0) + Kit.r(120)
            VText {
                id: empty
                objectName: "emptyTab"
                visible: list.overview && list.overview.tabLines === 0
                y: Kit.r(40)
                anchors.horizontalCenter: parent.horizontalCenter
                text: list.overview ? list.overview.emptyText : ""
                textFormat: Text.PlainText
                color: Env.theme.muted
            }
        }
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AlwaysOn }
        delegate: Loader {
            id: slot
            required property var model
            required property int index
            width: lines.width
            z: !model.header && peekState.peek === model.projectId ? 1 : 0
            sourceComponent: model.header ? groupHeader : projectRow
            Component {
                id: groupHeader
                ProjectGroupHeader {
                    width: slot.width
                    status: slot.model.status
                    statusName: slot.model.statusName
                    count: slot.model.count
                    collapsed: slot.model.collapsed
                    onToggle: list.overview.toggleCollapsed(status)
                    onAdd: list.newProject(status)
                }
            }
            Component {
                id: projectRow
                ProjectRow {
                    width: slot.width
                    line: slot.model
                    dropped: list.dropped
                    widths: list.widths
                    peeks: peekState
                }
            }
        }
    }
}
