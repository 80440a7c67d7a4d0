import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The weekly review: the week line with its steppers, the person's due banner in the current
// week, and the started projects' cards in two sections, two to a row. Rows are recycled as the
// list scrolls; each card's typed text is kept by project id in the review.
Rectangle {
    id: updates
    objectName: "projectsUpdates"
    property OverviewLogic overview
    readonly property alias review: weekly
    readonly property int pad: Kit.r(28)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.02 : 0.008)
    Env.fontSize: 13
    Env.fontWeight: Kit.regular

    WeeklyReview {
        id: weekly
        overview: updates.overview
    }

    ListView {
        id: list
        objectName: "reviewRows"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: weekly.rows
        reuseItems: true
        C.ScrollBar.vertical: C.ScrollBar {}

        header: Column {
            x: updates.pad
            width: list.width - 2 * updates.pad
            topPadding: Kit.r(22)
            spacing: Kit.r(22)
            Item {
                objectName: "weekLine"
                width: parent.width
                height: Kit.r(26)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(10)
                    Env.foreground: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                    VText {
                        objectName: "weekLabel"
                        text: weekly.weekLabel
                        textFormat: Text.PlainText
                        weight: Kit.semibold
                        color: Env.theme.text
                    }
                    VText { objectName: "weekDates"; text: weekly.weekDates; textFormat: Text.PlainText }
                    VText { text: "·"; textFormat: Text.PlainText; color: Kit.alpha(Env.theme.muted, 0.68) }
                    VText { objectName: "weekCounts"; text: weekly.counts; textFormat: Text.PlainText }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(6)
                    Repeater {
                        model: [{ symbol: "chevron.left", help: "Previous week", step: -1 },
                                { symbol: "chevron.right", help: "Next week", step: 1 }]
                        delegate: Rectangle {
                            id: stepper
                            required property var modelData
                            objectName: modelData.step < 0 ? "previousWeek" : "nextWeek"
                            readonly property bool usable: modelData.step < 0 || weekly.week < 0
                            width: Kit.r(26)
                            height: width
                            radius: Kit.r(6)
                            color: Env.theme.window
                            border.width: 1
                            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
                            opacity: usable ? 1 : 0.45
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.help
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: stepper.modelData.symbol
                                size: 11
                                color: Env.theme.muted
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: stepper.usable
                                hoverEnabled: true
                                onClicked: weekly.week = weekly.week + stepper.modelData.step
                                C.ToolTip.visible: containsMouse
                                C.ToolTip.delay: 600
                                C.ToolTip.text: stepper.modelData.help
                            }
                        }
                    }
                }
            }
            MyDueBanner {
                visible: weekly.dueCards.length > 0
                width: parent.width
                cards: weekly.dueCards
                title: weekly.bannerTitle
                text: weekly.bannerText
                onWrite: id => weekly.writing = id
            }
            VText {
                objectName: "noneInProgress"
                visible: weekly.empty
                width: parent.width
                topPadding: Kit.r(30)
                bottomPadding: Kit.r(30)
                text: "No projects in progress. Updates show here once a project is under way."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Env.theme.muted
            }
        }
        footer: Item { width: list.width; height: Kit.r(22) }

        delegate: Item {
            id: row
            required property var model
            readonly property real cellWidth: (width - 2 * updates.pad - Kit.r(14)) / 2
            width: list.width
            height: model.heading ? Kit.r(22) + heading.implicitHeight
                                  : (model.first ? Kit.r(12) : Kit.r(14)) + Math.max(left.implicitHeight, right.visible ? right.implicitHeight : 0)
            Row {
                id: heading
                visible: row.model.heading
                x: updates.pad
                y: Kit.r(22)
                spacing: Kit.r(10)
                VText {
                    id: sectionTitle
                    objectName: "sectionTitle"
                    text: row.model.title
                    textFormat: Text.PlainText
                    size: 14
                    weight: Kit.semibold
                    Accessible.role: Accessible.Heading
                }
                VText {
                    anchors.baseline: sectionTitle.baseline
                    text: row.model.subtitle
                    textFormat: Text.PlainText
                    size: 12
                    color: Env.theme.muted
                }
            }
            UpdateCard {
                id: left
                visible: !row.model.heading
                x: updates.pad
                y: row.model.first ? Kit.r(12) : Kit.r(14)
                width: row.cellWidth
                height: Math.max(implicitHeight, right.visible ? right.implicitHeight : 0)
                review: weekly
                card: row.model.heading ? ({}) : row.model.left
            }
            UpdateCard {
                id: right
                visible: !row.model.heading && row.model.right.projectId !== undefined
                x: updates.pad + row.cellWidth + Kit.r(14)
                y: left.y
                width: row.cellWidth
                height: Math.max(implicitHeight, left.implicitHeight)
                review: weekly
                card: visible ? row.model.right : ({})
            }
        }
    }
}
