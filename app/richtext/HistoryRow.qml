import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.RichText

// One entry of an activity feed: an icon column, one line of content in the muted 12-point text,
// and the entry's time inline after the content or at the trailing end, with a chevron when the
// entry folds. Unless the time is inline and there is no chevron, the row fills the width it is
// given. It takes no clicks; a caller that folds entries adds its own.
Item {
    id: row
    // Seconds since 1970 UTC.
    property real at: 0
    property int time: CommentKit.Inline
    // Undefined: no chevron.
    property var expanded: undefined
    property Component icon
    property Component content

    readonly property bool fills: CommentKit.historyFills(time, expanded)
    readonly property bool chevron: expanded !== undefined && expanded !== null
    readonly property int lineX: Kit.r(4) + Kit.r(16) + Kit.r(10)
    readonly property int trailingWidth: fills ? Kit.r(8) + trailing.width + Kit.r(8) : 0

    implicitWidth: lineX + line.implicitWidth + trailingWidth
    implicitHeight: Math.max(Kit.r(26), line.implicitHeight)

    Item {
        objectName: "iconColumn"
        x: Kit.r(4)
        width: Kit.r(16)
        height: row.height
        Loader {
            anchors.centerIn: parent
            sourceComponent: row.icon
        }
    }
    Item {
        objectName: "line"
        x: row.lineX
        width: Math.max(0, Math.min(line.implicitWidth, row.width - row.lineX - row.trailingWidth))
        height: row.height
        clip: width < line.implicitWidth
        Row {
            id: line
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(5)
            Env.fontSize: 12
            Env.fontWeight: Kit.regular
            Env.foreground: Env.theme.muted
            Loader {
                objectName: "content"
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: row.content
            }
            VText {
                objectName: "inlineTime"
                visible: row.time === CommentKit.Inline
                anchors.verticalCenter: parent.verticalCenter
                text: "· " + InboxTime.ago(row.at)
                color: Kit.alpha(Env.theme.muted, 0.68)
                HoverHandler { id: inlineHover }
                ToolTip.visible: inlineHover.hovered
                ToolTip.text: TaskTime.full(row.at)
                ToolTip.delay: 600
            }
        }
    }
    Row {
        id: trailing
        objectName: "trailing"
        visible: row.fills
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        VText {
            objectName: "trailingTime"
            visible: row.time === CommentKit.Trailing
            anchors.verticalCenter: parent.verticalCenter
            text: InboxTime.ago(row.at)
            size: 12
            color: Kit.alpha(Env.theme.muted, 0.68)
            HoverHandler { id: trailingHover }
            ToolTip.visible: trailingHover.hovered
            ToolTip.text: TaskTime.full(row.at)
            ToolTip.delay: 600
        }
        Item {
            objectName: "chevron"
            visible: row.chevron
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(13)
            height: glyph.height
            SymbolIcon {
                id: glyph
                anchors.centerIn: parent
                name: row.expanded === true ? "chevron.down" : "chevron.right"
                size: 10
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
    }
}
