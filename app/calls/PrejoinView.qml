import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calls

// The pre-join screen: the meeting's title and time over the person's own preview (camera or
// figure, meter, toggles, device menus) beside the meeting pane.
Item {
    id: view
    property QtObject face
    readonly property QtObject state: face ? face.state : null

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "prejoinHeader"
            width: parent.width
            height: Kit.r(44)
            Row {
                x: Kit.r(80)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(14)
                VText {
                    objectName: "prejoinTitle"
                    text: view.face ? view.face.title : ""
                    weight: Kit.semibold
                }
                VText {
                    objectName: "prejoinWhen"
                    text: view.face ? view.face.when : ""
                    color: PrejoinInk.muted
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: PrejoinInk.line
        }
        Row {
            x: Kit.r(28)
            topPadding: Kit.r(28)
            spacing: Kit.r(28)

            Column {
                id: left
                objectName: "previewPane"
                width: Kit.r(480)
                spacing: Kit.r(12)

                Rectangle {
                    objectName: "preview"
                    width: parent.width
                    height: Kit.r(300)
                    radius: Kit.r(12)
                    color: PrejoinInk.stage
                    clip: true  // square; the corners are drawn over the picture

                    VideoView {
                        objectName: "previewVideo"
                        anchors.fill: parent
                        visible: view.state && view.state.previewShown
                        track: view.state ? view.state.preview : undefined
                        fill: true
                        mirrored: true
                    }
                    PrejoinFigure {
                        objectName: "silhouette"
                        visible: !(view.state && view.state.previewShown)
                        width: Kit.r(220)
                        height: Kit.r(230)
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: PrejoinInk.figure
                    }
                    PrejoinCorners {
                        anchors.fill: parent
                        radius: Kit.r(12)
                        color: "white"
                    }
                    Item {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: Kit.r(12)
                        anchors.rightMargin: Kit.r(12)
                        anchors.bottomMargin: Kit.r(10)
                        height: Math.max(you.height, meter.height)
                        Rectangle {
                            id: you
                            anchors.bottom: parent.bottom
                            width: youText.implicitWidth + 2 * Kit.r(8)
                            height: youText.implicitHeight + 2 * Kit.r(3)
                            radius: Kit.r(6)
                            color: Qt.rgba(0x0B / 255, 0x12 / 255, 0x22 / 255, 0.6)
                            VText {
                                id: youText
                                anchors.centerIn: parent
                                text: "You"
                                size: 12
                                color: "white"
                            }
                        }
                        MicLevel {
                            id: meter
                            objectName: "micLevel"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            level: view.state && view.state.mic ? view.state.level : 0
                        }
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Kit.r(10)
                    PrejoinToggle {
                        objectName: "micToggle"
                        readonly property bool isOn: view.state ? view.state.mic : true
                        path: isOn ? "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                                   : "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
                        help: isOn ? "Mute microphone Ctrl+D" : "Unmute microphone Ctrl+D"
                        on: isOn
                        onClicked: view.state.flipMic()
                    }
                    PrejoinToggle {
                        objectName: "cameraToggle"
                        readonly property bool isOn: view.state ? view.state.camera : true
                        path: isOn ? "M3 7h12v10H3z M15 10l6-3v10l-6-3"
                                   : "M3 7h12v10H3z M15 10l6-3v10l-6-3 M2 3l20 18"
                        help: isOn ? "Turn camera off Ctrl+E" : "Turn camera on Ctrl+E"
                        on: isOn
                        onClicked: view.state.flipCamera()
                    }
                    PrejoinToggle {
                        objectName: "blurToggle"
                        readonly property bool blurred: view.state ? view.state.blur : false
                        readonly property bool cameraOn: view.state ? view.state.camera : true
                        path: "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18 M12 3v18 M16 5v14 M20 9v6"
                        help: blurred ? "Turn background blur off" : "Blur my background"
                        on: PrejoinRules.blurOn(blurred, cameraOn)
                        highlight: blurred
                        enabled: cameraOn
                        onClicked: view.state.flipBlur()
                    }
                }

                Column {
                    width: parent.width
                    spacing: Kit.r(6)
                    PrejoinDeviceMenu {
                        objectName: "cameraMenu"
                        width: parent.width
                        path: "M3 7h12v10H3z M15 10l6-3v10l-6-3"
                        title: view.state ? view.state.cameraName : ""
                        items: view.state ? view.state.cameraNames : []
                        onPicked: index => view.state.pickCamera(index)
                    }
                    PrejoinDeviceMenu {
                        objectName: "micMenu"
                        width: parent.width
                        path: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                        title: view.state ? view.state.micName : ""
                        items: view.state ? view.state.micNames : []
                        onPicked: index => view.state.pickMic(index)
                    }
                    PrejoinDeviceMenu {
                        objectName: "speakerMenu"
                        width: parent.width
                        path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                        title: view.state ? view.state.speakerName : ""
                        items: view.state ? view.state.speakerNames : []
                        onPicked: index => view.state.pickSpeaker(index)
                    }
                }
            }

            PrejoinMeetingPane {
                objectName: "meetingPane"
                topPadding: Kit.r(18)
                width: view.width - 3 * Kit.r(28) - left.width
                face: view.face
            }
        }
    }
}
