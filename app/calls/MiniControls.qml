import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Calls

// The mini player's controls: microphone, camera, screen, the window when asked for, Leave.
Row {
    id: controls
    property CallSession session
    property CallsState calls
    property real unit
    property bool expand: false
    spacing: Kit.r(6)

    component Mini: AbstractButton {
        id: button
        property string path
        property string help
        property bool off: false
        property bool on: false
        implicitWidth: Kit.r(controls.unit)
        implicitHeight: Kit.r(34)
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: help
        Accessible.name: help
        background: Rectangle {
            radius: Kit.r(9)
            color: button.off ? "#3B1D27" : button.on ? CallLook.selected : CallLook.button
        }
        contentItem: Item {
            SvgIcon { anchors.centerIn: parent; path: button.path; size: 16; weight: 1.9; color: button.off ? CallLook.mutedMic : CallLook.text }
        }
    }

    Mini {
        objectName: "miniMic"
        readonly property bool live: !!controls.session && controls.session.micOn
        path: live ? "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3"
                   : "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5 11a7 7 0 0 0 14 0 M12 18v3 M3 3l18 18"
        help: live ? "Mute Ctrl+D" : "Unmute Ctrl+D"
        off: !live
        onClicked: controls.session.toggleMic()
    }
    Mini {
        objectName: "miniCamera"
        readonly property bool live: !!controls.session && controls.session.cameraOn
        path: live ? "M3 7h12v10H3z M15 10l6-3v10l-6-3" : "M3 7h12v10H3z M15 10l6-3v10l-6-3 M2 3l20 18"
        help: live ? "Turn camera off Ctrl+E" : "Turn camera on Ctrl+E"
        off: !live
        onClicked: controls.session.toggleCamera()
    }
    Mini {
        objectName: "miniShare"
        readonly property bool live: !!controls.session && controls.session.sharing
        path: "M3 4h18v12H3z M8 20h8 M12 16v4 M9 10l3-3 3 3 M12 7v6"
        help: live ? "Stop sharing" : "Share screen"
        on: live
        onClicked: controls.session.toggleShare()
    }
    Mini {
        objectName: "miniOpen"
        visible: controls.expand
        path: "M14 4h6v6 M10 20H4v-6 M20 4l-7 7 M4 20l7-7"
        help: "Open call window Ctrl+Shift+F"
        onClicked: controls.calls.showCallWindow()
    }
    AbstractButton {
        id: leave
        objectName: "miniLeave"
        implicitWidth: Kit.r(1.4 * controls.unit)
        implicitHeight: Kit.r(34)
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: "Leave Ctrl+Shift+L"
        Accessible.name: "Leave"
        background: Rectangle { radius: Kit.r(9); color: CallLook.leave }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Kit.r(6)
                SvgIcon { anchors.verticalCenter: parent.verticalCenter; path: "M3 15c5-5 13-5 18 0l-2 3-4-1v-3a10 10 0 0 0-6 0v3l-4 1z"; size: 16; weight: 1.9; color: "white" }
                VText { anchors.verticalCenter: parent.verticalCenter; text: "Leave"; size: 13; weight: Kit.semibold; color: "white" }
            }
        }
        onClicked: controls.calls.leaveCall()
    }
}
