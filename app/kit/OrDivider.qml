import QtQuick
import Vusk.Kit

// A rule with "or" in its middle, between sign-in options.
Item {
    width: parent ? parent.width : implicitWidth
    implicitHeight: word.implicitHeight
    readonly property color rule: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: word.left
        anchors.rightMargin: Kit.r(10)
        height: 1
        color: parent.rule
    }
    VText {
        id: word
        anchors.centerIn: parent
        text: "or"
        size: 12
        color: Env.theme.muted
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: word.right
        anchors.leftMargin: Kit.r(10)
        anchors.right: parent.right
        height: 1
        color: parent.rule
    }
}
