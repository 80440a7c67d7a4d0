import QtQuick
import Vusk.Kit
import Vusk.Tasks

// Sub-task progress: closed of all.
Row {
    id: count
    property var issue
    spacing: Kit.r(3)
    Accessible.role: Accessible.StaticText
    Accessible.name: IssueKit.subIssueSpeech(issue)
    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "list.bullet.indent"
        size: 11
        color: Env.theme.muted
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: IssueKit.subIssueText(count.issue)
        size: 11
        color: Env.theme.muted
    }
}
