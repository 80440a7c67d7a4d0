import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Projects

// An older update: a row with its health, author, day, a one-line preview and the comment count,
// which opens to the whole body and its comments.
Column {
    id: older
    property var update
    property string projectId
    property bool open: false
    signal toggle()
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    spacing: Kit.r(12)

    Item {
        id: header
        objectName: "olderHeader"
        width: parent.width
        height: headerColumn.implicitHeight
        opacity: older.update && older.update.pending ? 0.6 : 1
        Accessible.role: Accessible.Button

        Rectangle {
            width: parent.width
            height: 1
            color: older.line
            opacity: 0.7
        }
        Column {
            id: headerColumn
            width: parent.width
            topPadding: Kit.r(12)
            spacing: Kit.r(8)
            Row {
                width: parent.width
                spacing: Kit.r(8)
                HealthChip { id: chip; anchors.verticalCenter: parent.verticalCenter; health: older.update ? older.update.health : 1 }
                VText {
                    id: byline
                    anchors.verticalCenter: parent.verticalCenter
                    text: older.update ? older.update.authorName + " · " + ProjectKit.monthDay(older.update.createdAt) : ""
                    textFormat: Text.PlainText
                    size: 13
                    color: Env.theme.muted
                }
                VText {
                    objectName: "preview"
                    visible: !older.open
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, parent.width - chip.width - byline.width - count.width - 3 * parent.spacing - Kit.r(8))
                    text: older.update ? ProjectKit.preview(older.update.body) : ""
                    textFormat: Text.PlainText
                    size: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Env.theme.muted
                }
                CommentCount {
                    id: count
                    visible: !older.open && older.update && older.update.commentCount > 0
                    anchors.verticalCenter: parent.verticalCenter
                    count: older.update ? older.update.commentCount : 0
                }
            }
            RichText {
                objectName: "olderBody"
                visible: older.open
                width: parent.width
                text: older.open && older.update ? older.update.body : ""
                size: 14
                lineHeight: 24
                selectable: true
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: older.toggle()
            C.ToolTip.visible: containsMouse
            C.ToolTip.text: older.open ? "Show less" : "Read the whole update"
            C.ToolTip.delay: 600
        }
        UpdateMenu { update: older.update }
    }
    Loader {
        width: parent.width
        active: older.open
        visible: active
        sourceComponent: UpdateComments {
            width: older.width
            update: older.update
            projectId: older.projectId
        }
    }
}
