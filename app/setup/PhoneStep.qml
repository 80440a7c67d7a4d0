import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Setup

// The phone app through a QR code that signs the account in there, and the desktop's
// notifications.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    // Given to every step the get-started card opens; only the theme step reads it.
    property bool creating
    // The flow's function for a finished step, called through call(): the linter cannot tell a
    // function held untyped from any other value.
    property var done: null
    readonly property alias state: phone
    readonly property bool dark: Env.theme.isDark
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    PhoneStepLogic {
        id: phone
        app: SessionCore
        workspaceId: step.workspaceId
        modal: step.chrome === "modal"
    }
    Component.onCompleted: phone.appear()
    Component.onDestruction: phone.leave()

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Take Vusk with you"
        subtitle: "Get the iPhone app and turn on notifications so nothing slips."
        modalTitle: "Get Vusk on your iPhone"
        primary: phone.primary
        onNext: if (step.done) step.done.call(null)

        Rectangle {
            objectName: "phoneCard"
            width: parent.width
            height: Math.max(qrTile.height, phoneTexts.implicitHeight) + 2 * Kit.r(16)
            radius: Kit.r(10)
            color: Env.theme.surface
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, step.dark ? 0.14 : 0.1)
            Rectangle {
                id: qrTile
                objectName: "qrTile"
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(148) + 2 * Kit.r(6)
                height: width
                radius: Kit.r(8)
                color: "white"
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, step.dark ? 0.08 : 0.065)
                Accessible.role: Accessible.Graphic
                Accessible.name: "QR code to get Vusk on iPhone"
                Image {
                    objectName: "qr"
                    x: Kit.r(6)
                    y: Kit.r(6)
                    width: Kit.r(148)
                    height: Kit.r(148)
                    visible: phone.qr.length > 0
                    source: phone.qr
                    smooth: false
                    mipmap: false
                    fillMode: Image.Stretch
                }
                C.BusyIndicator {
                    objectName: "qrSpinner"
                    anchors.centerIn: parent
                    visible: phone.qr.length === 0
                    running: visible
                    padding: 0
                    implicitWidth: Kit.r(20)
                    implicitHeight: Kit.r(20)
                    // The tile is white in every theme.
                    palette.dark: Qt.rgba(0, 0, 0, 0.45)
                }
            }
            Column {
                id: phoneTexts
                anchors.left: qrTile.right
                anchors.leftMargin: Kit.r(18)
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(6)
                VText {
                    text: "Vusk for iPhone"
                    size: 14
                    weight: Kit.semibold
                }
                VText {
                    objectName: "phoneDetail"
                    width: parent.width
                    text: "Scan with your iPhone camera. It installs Vusk and signs you in to "
                          + phone.workspaceName + ", no email needed."
                    size: 12
                    color: Env.theme.muted
                    wrapMode: Text.Wrap
                }
            }
        }
        Rectangle {
            objectName: "notificationsCard"
            width: parent.width
            height: Math.max(bell.height, bellTexts.implicitHeight, turnOn.height) + 2 * Kit.r(12)
            radius: Kit.r(10)
            color: Env.theme.surface
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, step.dark ? 0.14 : 0.1)
            Rectangle {
                id: bell
                x: Kit.r(14)
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(32)
                height: Kit.r(32)
                radius: Kit.r(8)
                color: Kit.alpha(Env.theme.text, step.dark ? 0.08 : 0.05)
                Accessible.ignored: true
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "bell"
                    size: 14
                    color: Kit.alpha(Env.theme.text, step.dark ? 0.75 : 0.78)
                }
            }
            Column {
                id: bellTexts
                anchors.left: bell.right
                anchors.leftMargin: Kit.r(12)
                anchors.right: turnOn.left
                anchors.rightMargin: Kit.r(12)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(2)
                VText {
                    text: "Notifications"
                    size: 13
                    weight: Kit.semibold
                }
                VText {
                    width: parent.width
                    text: "Mentions, DMs and tasks assigned to you."
                    size: 12
                    color: Env.theme.muted
                    elide: Text.ElideRight
                }
            }
            OnboardingButton {
                id: turnOn
                objectName: "turnOn"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(14)
                anchors.verticalCenter: parent.verticalCenter
                text: phone.notificationsOn ? "On" : "Turn on"
                kind: "secondary"
                minHeight: 30
                size: 12.5
                enabled: !phone.notificationsOn
                onClicked: phone.turnOnNotifications()
            }
        }
    }
}
