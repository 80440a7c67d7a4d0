import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The person's projects whose weekly update is still due, one button each; a button opens that
// project's composer in its card.
Rectangle {
    id: banner
    objectName: "myDueBanner"
    property var cards: []
    property string title
    property string text
    signal write(string projectId)

    implicitHeight: Math.max(words.implicitHeight, buttons.implicitHeight) + 2 * Kit.r(12)
    radius: Kit.r(10)
    color: Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.07)
    border.width: 1
    border.color: Kit.alpha(Env.theme.accent, 0.25)

    SymbolIcon {
        id: bell
        x: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        name: "bell.badge"
        size: 14
        color: Env.theme.accent
    }
    Column {
        id: words
        anchors.left: bell.right
        anchors.leftMargin: Kit.r(12)
        anchors.right: buttons.left
        anchors.rightMargin: Kit.r(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(2)
        VText {
            objectName: "bannerTitle"
            width: parent.width
            text: banner.title
            textFormat: Text.PlainText
            weight: Kit.semibold
            elide: Text.ElideRight
        }
        VText {
            width: parent.width
            text: banner.text
            textFormat: Text.PlainText
            size: 12
            color: Env.theme.muted
            elide: Text.ElideRight
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(12)
        Repeater {
            model: banner.cards
            delegate: QuietButton {
                required property var modelData
                objectName: "dueButton"
                text: modelData.name
                contentItem: Row {
                    spacing: Kit.r(6)
                    ProjectSquare {
                        anchors.verticalCenter: parent.verticalCenter
                        projectColor: modelData.projectColor
                        size: 8
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.name
                        textFormat: Text.PlainText
                        size: 13
                        color: Env.theme.text
                        maximumLineCount: 1
                    }
                }
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                C.ToolTip.text: "Post an update for " + modelData.name
                onClicked: banner.write(modelData.projectId)
            }
        }
    }
}
