import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.RichText

// The "Activity" heading of a feed, with the Subscribe toggle when `following` is given.
Item {
    id: header
    // Undefined: no toggle.
    property var following: undefined
    signal toggleAsked()
    readonly property var face: CommentKit.header(following)
    readonly property alias button: button

    implicitWidth: title.implicitWidth + (button.visible ? Kit.r(8) + button.width : 0)
    implicitHeight: Kit.r(28)

    VText {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        text: "Activity"
        size: 13
        weight: Kit.semibold
        color: Env.theme.text
    }
    HoverButton {
        id: button
        objectName: "subscribe"
        visible: header.face.shown === true
        focusPolicy: Qt.NoFocus
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: Kit.r(8)
        rightPadding: Kit.r(8)
        Accessible.name: header.face.text ?? ""
        ToolTip.visible: hovered && visible
        ToolTip.text: header.face.tooltip ?? ""
        ToolTip.delay: 600
        onClicked: header.toggleAsked()
        contentItem: subscribeContent
        Item {
            id: subscribeContent
            readonly property color ink: header.face.accent === true ? Env.theme.accent
                                                                     : Env.theme.muted
            implicitWidth: label.implicitWidth
            implicitHeight: Kit.r(26)
            Row {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(5)
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: header.face.symbol ?? ""
                    size: 12
                    color: subscribeContent.ink
                }
                VText {
                    objectName: "subscribeText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.face.text ?? ""
                    size: 12
                    weight: Kit.medium
                    color: subscribeContent.ink
                }
            }
        }
    }
}
