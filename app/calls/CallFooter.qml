import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Calls

// The bar under the stage: the time and head count, the six controls, the panel toggles.
Item {
    id: footer
    required property CallSession session
    required property CallsState calls
    property double now: Date.now()
    implicitHeight: Kit.r(76)

    readonly property string mic: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
    readonly property string cam: "M3 7h12v10H3z M15 10l6-3v10l-6-3"

    // The clock redraws at each minute's start.
    Timer {
        id: minute
        running: true
        interval: 60000 - (Date.now() % 60000)
        onTriggered: { footer.now = Date.now(); interval = 60000 - (Date.now() % 60000); restart() }
    }

    Column {
        x: Kit.r(16)
        width: Kit.r(220)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(2)
        VText { objectName: "clock"; text: CallControls.clock(footer.now); size: 13; weight: Kit.semibold; color: "white" }
        VText { objectName: "headCount"; text: CallControls.headCount(footer.session.tiles.count); size: 12; color: CallLook.muted }
    }

    Row {
        anchors.centerIn: parent
        spacing: Kit.r(10)
        CallButton {
            objectName: "micButton"
            glyph: footer.session.micOn ? footer.mic : footer.mic + " M3 3l18 18"
            help: footer.session.micOn ? "Mute Ctrl+D" : "Unmute Ctrl+D"
            off: !footer.session.micOn
            onClicked: footer.session.toggleMic()
        }
        CallButton {
            objectName: "cameraButton"
            glyph: footer.session.cameraOn ? footer.cam : footer.cam + " M2 3l20 18"
            help: footer.session.cameraOn ? "Turn camera off Ctrl+E" : "Turn camera on Ctrl+E"
            off: !footer.session.cameraOn
            onClicked: footer.session.toggleCamera()
        }
        CallButton {
            objectName: "shareButton"
            glyph: "M3 4h18v12H3z M8 20h8 M12 16v4 M9 10l3-3 3 3 M12 7v6"
            help: footer.session.sharing ? "Stop sharing" : "Share screen"
            on: footer.session.sharing
            onClicked: footer.session.toggleShare()
        }
        CallButton {
            id: react
            objectName: "reactButton"
            glyph: "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18 M8 14c1 1.3 2.3 2 4 2s3-0.7 4-2 M9 9.5h.01 M15 9.5h.01"
            help: "React"
            showsHelp: !picker.opened
            onClicked: picker.opened ? picker.close() : picker.open()
            ReactionsPopup {
                id: picker
                objectName: "reactions"
                x: (react.width - width) / 2
                y: -height - Kit.r(8)
                onPicked: emoji => { footer.session.react(emoji); close() }
            }
        }
        CallButton {
            objectName: "handButton"
            glyph: "M8 13V5.5a1.5 1.5 0 0 1 3 0V11 M11 11V4.5a1.5 1.5 0 0 1 3 0V11 M14 11V5.5a1.5 1.5 0 0 1 3 0V13 M8 13v-2.5a1.5 1.5 0 0 0-3 0V14a7 7 0 0 0 7 7h1a6 6 0 0 0 6-6v-4.5a1.5 1.5 0 0 0-3 0"
            help: footer.session.handRaised ? "Lower hand" : "Raise hand"
            on: footer.session.handRaised
            onClicked: footer.session.toggleHand()
        }
        CallButton {
            objectName: "leaveButton"
            glyph: "M3 15c5-5 13-5 18 0l-2 3-4-1v-3a10 10 0 0 0-6 0v3l-4 1z"
            help: "Leave Ctrl+Shift+L"
            minWidth: 64
            filled: true
            fill: CallLook.leave
            onClicked: footer.calls.leaveCall()
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)
        CallButton {
            objectName: "chatToggle"
            glyph: "M4 5h16v11H9l-5 4z"
            help: "Chat"
            quiet: true
            on: footer.session.panel === "chat"
            onClicked: footer.session.panel = footer.session.panel === "chat" ? "" : "chat"
        }
        CallButton {
            objectName: "peopleToggle"
            glyph: "M9 11a4 4 0 1 0 0-8a4 4 0 1 0 0 8 M2 21v-1a6 6 0 0 1 12 0v1 M17 11a3 3 0 1 0 0-6 M22 21v-1a5 5 0 0 0-4-4.9"
            help: "People"
            quiet: true
            on: footer.session.panel === "people"
            onClicked: footer.session.panel = footer.session.panel === "people" ? "" : "people"
        }
    }
}
