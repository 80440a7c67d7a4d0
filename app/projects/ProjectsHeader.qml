import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The band over every layout: the title, the layout switch, the filter and display buttons and
// the new-project button, and in the list the status tabs with their counts; a hairline below.
// The two bordered buttons drop to their symbols when the row is narrower than its parts want.
Item {
    id: header
    objectName: "projectsHeader"
    property OverviewLogic overview
    signal newProject()
    readonly property bool listing: overview && overview.layout === 0
    readonly property int side: Kit.r(28)
    // The row's parts at their ideal widths, the bordered buttons with their words.
    readonly property real wanted: title.implicitWidth + Kit.r(12) + switcher.implicitWidth
        + Kit.r(12) + filter.wordsWidth + display.wordsWidth + add.implicitWidth + 5 * Kit.r(10)
    readonly property bool narrow: width - 2 * side < wanted

    implicitHeight: column.implicitHeight + Kit.r(14) + (listing ? 0 : Kit.r(14))
    height: implicitHeight

    Column {
        id: column
        x: header.side
        y: Kit.r(14)
        width: header.width - 2 * header.side
        spacing: Kit.r(12)

        Row {
            id: titleRow
            width: parent.width
            height: Math.max(title.implicitHeight, switcher.height, add.implicitHeight)
            spacing: Kit.r(10)
            VText {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: "Projects"
                textFormat: Text.PlainText
                size: 18
                weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            Item {
                width: switcher.width + Kit.r(12) - titleRow.spacing
                height: parent.height
                ViewSwitch {
                    id: switcher
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    selection: header.overview ? header.overview.layout : 0
                    onPicked: (layout) => header.overview.setLayout(layout)
                }
            }
            Item {
                width: Math.max(Kit.r(12), titleRow.width - title.width - switcher.width - Kit.r(12)
                    - filter.width - display.width - add.width - 4 * titleRow.spacing)
                height: 1
            }
            FilterButton {
                id: filter
                anchors.verticalCenter: parent.verticalCenter
                overview: header.overview
                symbolOnly: header.narrow
            }
            DisplayButton {
                id: display
                anchors.verticalCenter: parent.verticalCenter
                overview: header.overview
                symbolOnly: header.narrow
            }
            PrimaryButton {
                id: add
                objectName: "newProjectButton"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: Kit.r(10) + Kit.r(2)
                rightPadding: Kit.r(10) + Kit.r(2)
                text: "New project"
                contentItem: Row {
                    spacing: Kit.r(6)
                    height: Math.max(Kit.r(18), children[1].implicitHeight)
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "plus"
                        size: 12
                        color: Env.theme.onAccent
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "New project"
                        textFormat: Text.PlainText
                        size: 13
                        weight: Kit.semibold
                        color: Env.theme.onAccent
                    }
                }
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                C.ToolTip.text: "New project"
                onClicked: header.newProject()
            }
        }
        UnderlineTabs {
            objectName: "projectTabs"
            visible: header.listing
            options: [
                { value: 0, title: "Active" }, { value: 1, title: "Planned" },
                { value: 2, title: "Backlog" }, { value: 3, title: "Completed" },
                { value: 4, title: "All" }
            ]
            selection: header.overview ? header.overview.tab : 0
            counts: header.overview ? header.overview.counts : ({})
            onPicked: (value) => header.overview.setTab(value)
        }
    }
    Rectangle {
        objectName: "divider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
