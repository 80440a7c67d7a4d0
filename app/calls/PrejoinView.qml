import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calls

// The pre-join screen: the meeting's title and time over the person's own preview (camera or
// figure, meter, toggles, device menus) beside the meeting pane.
Item {
    id: view
    property PrejoinLogic logic
    readonly property PrejoinMediaLogic media: logic ? logic.media : null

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
                    text: view.logic ? view.logic.title : ""
                    weight: Kit.semibold
                }
                VText {
                    objectName: "prejoinWhen"
                    text: view.logic ? view.logic.when : ""
                    color: PrejoinLook.muted
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: PrejoinLook.line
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
                    color: PrejoinLook.stage
                    clip: true  // square; the corners are drawn over the picture

                    VideoView {
                        objectName: "previewVideo"
                        anchors.fill: parent
                        visible: view.media && view.media.previewShown
                        track: view.media ? view.media.preview : undefined
                        fill: true
                        mirrored: true
                    }
                    PrejoinFigureItem {
                        objectName: "silhouette"
                        visible: !(view.media && view.media.previewShown)
                        width: Kit.r(220)
                        height: Kit.r(230)
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: PrejoinLook.figure
                    }
                    PrejoinCornersItem {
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
                            level: view.media && view.media.mic ? view.media.level : 0
                        }
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Kit.r(10)
                    PrejoinToggle {
                        objectName: "micToggle"
                        readonly property bool isOn: view.media ? view.media.mic : true
                        path: isOn ? "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                                   : "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
                        help: isOn ? "Mute microphone Ctrl+D" : "Unmute microphone Ctrl+D"
                        on: isOn
                        onClicked: view.media.flipMic()
                    }
                    PrejoinToggle {
                        objectName: "cameraToggle"
                        readonly property bool isOn: view.media ? view.media.camera : true
                        path: isOn ? "M3 7h12v10H3z M15 10l6-3v10l-6-3"
                                   : "M3 7h12v10H3z M15 10l6-3v10l-6-3 M2 3l20 18"
                        help: isOn ? "Turn camera off Ctrl+E" : "Turn camera on Ctrl+E"
                        on: isOn
                        onClicked: view.media.flipCamera()
                    }
                    PrejoinToggle {
                        objectName: "blurToggle"
                        readonly property bool blurred: view.media ? view.media.blur : false
                        readonly property bool cameraOn: view.media ? view.media.camera : true
                        path: "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18 M12 3v18 M16 5v14 M20 9v6"
                        help: blurred ? "Turn background blur off" : "Blur my background"
                        on: PrejoinRules.blurOn(blurred, cameraOn)
                        highlight: blurred
                        enabled: cameraOn
                        onClicked: view.media.flipBlur()
                    }
                }

                Column {
                    width: parent.width
                    spacing: Kit.r(6)
                    PrejoinDeviceMenu {
                        objectName: "cameraMenu"
                        width: parent.width
                        path: "M3 7h12v10H3z M15 10l6-3v10l-6-3"
                        title: view.media ? view.media.cameraName : ""
                        items: view.media ? view.media.cameraNames : []
                        onPicked: index => view.media.pickCamera(index)
                    }
                    PrejoinDeviceMenu {
                        objectName: "micMenu"
                        width: parent.width
                        path: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                        title: view.media ? view.media.micName : ""
                        items: view.media ? view.media.micNames : []
                        onPicked: index => view.media.pickMic(index)
                    }
                    PrejoinDeviceMenu {
                        objectName: "speakerMenu"
                        width: parent.width
                        path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                        title: view.media ? view.media.speakerName : ""
                        items: view.media ? view.media.speakerNames : []
                        onPicked: index => view.media.pickSpeaker(index)
                    }
                }
            }

            PrejoinMeetingPane {
                objectName: "meetingPane"
                topPadding: Kit.r(18)
                width: view.width - 3 * Kit.r(28) - left.width
                logic: view.logic
            }
        }
    }
}
