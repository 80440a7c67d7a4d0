import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// The outlined "Share" button of a header: a lock first when the subject is closed to part of
// the workspace. A new sheet opens each time, so its state starts afresh.
HoverButton {
    id: button
    objectName: "shareButton"
    // 0 project, 1 channel, 2 page.
    property int kind: 0
    property string subjectId
    property bool locked: false
    property string help
    property bool open: false

    leftPadding: Kit.r(12)
    rightPadding: Kit.r(12)
    implicitHeight: Kit.r(28)
    C.ToolTip.text: help
    C.ToolTip.visible: hovered && help.length > 0
    C.ToolTip.delay: 600
    Accessible.name: "Share"
    onClicked: open = true

    contentItem: Row {
        spacing: Kit.r(5)
        SymbolIcon {
            objectName: "lock"
            visible: button.locked
            anchors.verticalCenter: parent.verticalCenter
            name: "lock.fill"
            size: 10
            color: Env.theme.muted
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Share"
            textFormat: Text.PlainText
            size: 13
            weight: Kit.medium
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(7)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }

    ModalPresenter {
        objectName: "sharePresenter"
        presented: button.open
        source: "qrc:/Vusk/Sharing/ShareSheet.qml"
        properties: ({ kind: button.kind, subjectId: button.subjectId })
        onPresentedChanged: if (!presented) button.open = false
    }
}
