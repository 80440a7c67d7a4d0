import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vusk.Kit

// One reaction: the emoji and its count in a capsule, accent-coloured when it is the person's.
T.Button {
    id: chip
    property var reaction
    readonly property bool mine: reaction.mine
    objectName: "reaction." + reaction.emoji
    leftPadding: Kit.r(8)
    rightPadding: Kit.r(8)
    topPadding: Kit.r(3)
    bottomPadding: Kit.r(3)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    checkable: false
    Accessible.name: reaction.spoken
    Accessible.selected: mine
    ToolTip.visible: hovered && reaction.tooltip.length > 0
    ToolTip.delay: 600
    ToolTip.text: reaction.tooltip

    contentItem: Row {
        spacing: Kit.r(4)
        // A picture of the emoji at the text's size: drawn once for every chip that shows it.
        Image {
            objectName: "emoji"
            anchors.verticalCenter: parent.verticalCenter
            source: Icons.emoji(chip.reaction.emoji, TextSize.fontSize(13, Env.textScale))
            width: implicitWidth / 2
            height: implicitHeight / 2
            smooth: true
            mipmap: true
            Accessible.ignored: true
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.reaction.count
            size: 11
            weight: Kit.medium
        }
    }
    background: Rectangle {
        radius: height / 2
        color: chip.mine ? Kit.alpha(Env.theme.accent, 0.12) : Kit.alpha(Env.theme.text, 0.05)
        border.width: 1
        border.color: chip.mine ? Env.theme.accent
                                : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
}
