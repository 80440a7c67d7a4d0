import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// One started project of the weekly review as it stood in the reviewed week: its name, health,
// lead, target, next milestone and progress, then its latest update or how long it has been
// quiet, with the lead's "Post an update" or anyone's "Ask for an update"; or the composer while
// the review writes for this project.
Rectangle {
    id: box
    objectName: "updateCard"
    property var card: ({})
    property WeeklyReview review
    readonly property string projectId: box.card.projectId || ""
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    implicitHeight: column.implicitHeight + 2 * Kit.r(16)
    radius: Kit.r(12)
    color: Env.theme.surface
    border.width: 1
    border.color: hairline

    UpdateCardLogic {
        id: cardState
        review: box.review
        projectId: box.projectId
    }

    Column {
        id: column
        x: Kit.r(18)
        y: Kit.r(16)
        width: parent.width - 2 * Kit.r(18)
        spacing: Kit.r(12)

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, health.implicitHeight)
            ProjectSquare {
                id: square
                anchors.verticalCenter: parent.verticalCenter
                projectColor: box.card.projectColor || ""
                size: 10
            }
            VText {
                id: title
                objectName: "cardName"
                anchors.left: square.right
                anchors.leftMargin: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, health.x - Kit.r(8) - x)
                text: box.card.name || ""
                textFormat: Text.PlainText
                size: 15
                weight: Kit.semibold
                elide: Text.ElideRight
                maximumLineCount: 1
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: SessionCore.go({ kind: 6, id: box.projectId })
                    C.ToolTip.visible: containsMouse
                    C.ToolTip.delay: 600
                    C.ToolTip.text: "Open " + (box.card.name || "")
                }
            }
            OverviewHealth {
                id: health
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                health: box.card.health || 0
                stale: box.card.stale || false
            }
        }

        Row {
            objectName: "meta"
            spacing: Kit.r(14)
            Env.fontSize: 12
            Env.foreground: Env.theme.muted
            Row {
                visible: (box.card.leadName || "").length > 0
                spacing: Kit.r(6)
                Avatar {
                    anchors.verticalCenter: parent.verticalCenter
                    name: box.card.leadName || ""
                    size: 18
                }
                VText { anchors.verticalCenter: parent.verticalCenter; text: box.card.leadName || ""; textFormat: Text.PlainText; color: Env.theme.text }
            }
            Row {
                visible: (box.card.target || "").length > 0
                spacing: Kit.r(4)
                VText { text: "Target"; textFormat: Text.PlainText }
                VText {
                    objectName: "target"
                    text: box.card.target || ""
                    textFormat: Text.PlainText
                    weight: box.card.late ? Kit.semibold : Kit.regular
                    color: box.card.late ? Pace.stalledText : Env.theme.muted
                }
            }
            Row {
                visible: (box.card.milestone || "").length > 0
                spacing: Kit.r(4)
                VText { text: "Next:"; textFormat: Text.PlainText }
                VText { text: box.card.milestone || ""; textFormat: Text.PlainText; color: Env.theme.text }
                VText {
                    visible: (box.card.milestoneDate || "").length > 0
                    text: "· " + (box.card.milestoneDate || "")
                    textFormat: Text.PlainText
                }
            }
        }

        Item {
            objectName: "progress"
            width: parent.width
            height: Math.max(Kit.r(6), percent.implicitHeight)
            Accessible.role: Accessible.ProgressBar
            Accessible.name: (box.card.percent || "") + " percent done"
            Rectangle {
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - percent.width - Kit.r(10)
                height: Kit.r(6)
                radius: height / 2
                color: Kit.alpha(box.hairline, box.hairline.a * 0.8)
                Rectangle {
                    width: track.width * Math.max(0, box.card.fraction || 0)
                    height: parent.height
                    radius: height / 2
                    color: box.card.projectColor || "black"
                }
            }
            VText {
                id: percent
                objectName: "percent"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: (box.card.percent || "") + "%"
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
            }
        }

        Item {
            width: parent.width
            height: lower.implicitHeight + Kit.r(12)
            Rectangle {
                width: parent.width
                height: Kit.r(1)
                color: Kit.alpha(box.hairline, box.hairline.a * 0.7)
            }
            Column {
                id: lower
                y: Kit.r(12)
                width: parent.width
                spacing: Kit.r(6)

                Loader {
                    width: parent.width
                    active: cardState.composing
                    visible: active
                    sourceComponent: UpdateComposer {
                        state: cardState
                        review: box.review
                        projectId: box.projectId
                        projectName: box.card.name || ""
                    }
                }
                VText {
                    objectName: "updateBody"
                    visible: !cardState.composing && box.card.shown === true
                    width: parent.width
                    text: box.card.body || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * 1.2 + Kit.r(4)
                    color: Env.theme.text
                }
                Row {
                    visible: !cardState.composing && box.card.shown === true
                    spacing: Kit.r(10)
                    Env.fontSize: 12
                    Env.foreground: Env.theme.muted
                    VText {
                        objectName: "byline"
                        anchors.verticalCenter: parent.verticalCenter
                        text: (box.card.author || "") + " · " + (box.card.shown === true ? ProjectKit.relativeTime(box.card.createdAt) : "")
                        textFormat: Text.PlainText
                    }
                    CommentCount {
                        anchors.verticalCenter: parent.verticalCenter
                        count: box.card.comments || 0
                    }
                }
                VText {
                    objectName: "quietLine"
                    visible: !cardState.composing && box.card.shown !== true
                    width: parent.width
                    text: box.card.quiet || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                }
                Row {
                    objectName: "nudge"
                    visible: !cardState.composing && (box.card.shown !== true || box.card.due === true)
                    topPadding: Kit.r(2)
                    spacing: Kit.r(10)
                    Env.fontSize: 12
                    readonly property bool hasLead: (box.card.leadName || "").length > 0
                    QuietButton {
                        objectName: "postAnUpdate"
                        visible: box.card.isLead === true
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Post an update"
                        C.ToolTip.visible: hovered
                        C.ToolTip.delay: 600
                        C.ToolTip.text: "Write this week's update for " + (box.card.name || "")
                        onClicked: box.review.writing = box.projectId
                    }
                    Row {
                        objectName: "asked"
                        visible: box.card.isLead !== true && parent.hasLead && cardState.asked
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Kit.r(4)
                        SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "checkmark"; size: 11; color: Env.theme.muted }
                        VText { text: "Asked " + (box.card.leadName || ""); textFormat: Text.PlainText; color: Env.theme.muted }
                    }
                    QuietButton {
                        objectName: "askForUpdate"
                        visible: box.card.isLead !== true && parent.hasLead && !cardState.asked
                        enabled: !cardState.asking
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ask for an update"
                        C.ToolTip.visible: hovered
                        C.ToolTip.delay: 600
                        C.ToolTip.text: "Sends " + (box.card.leadName || "") + " a message asking for an update"
                        onClicked: box.review.ask(box.projectId)
                    }
                    VText {
                        visible: box.card.isLead !== true && !parent.hasLead
                        anchors.verticalCenter: parent.verticalCenter
                        text: "No lead to ask."
                        textFormat: Text.PlainText
                        color: Env.theme.muted
                    }
                    VText {
                        objectName: "dueHint"
                        visible: box.card.due === true && box.card.shown === true
                        anchors.verticalCenter: parent.verticalCenter
                        text: box.card.dueHint || ""
                        textFormat: Text.PlainText
                        color: Env.theme.muted
                    }
                }
            }
        }
    }
}
