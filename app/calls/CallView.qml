import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Calls

// The call window: the header, the stage with the side pane while one is chosen, and the
// footer; a failure line under the header until it is clicked. Without a call only its colour.
Window {
    id: root
    required property CallsState calls
    readonly property CallSession session: calls ? calls.session : null
    // The person's own name for their tile's badge.
    readonly property string meName: calls ? calls.myName() : "You"
    property double now: Date.now()

    width: 1280
    height: 800
    minimumWidth: 760
    minimumHeight: 520
    color: CallLook.window

    // The call's keys (Ctrl+D, Ctrl+E, Ctrl+Shift+F, Ctrl+Shift+L) are the Call menu's
    // application-wide shortcuts, which reach this window too: a window shortcut on the same
    // keys would make both ambiguous, and neither would fire.

    // One tick a second redraws only the running time.
    Timer {
        interval: 1000
        repeat: true
        running: root.visible && !!root.session
        onTriggered: root.now = Date.now()
    }

    Loader {
        objectName: "callContent"
        anchors.fill: parent
        active: !!root.session
        sourceComponent: Item {

            Column {
                anchors.fill: parent

                CallHeader {
                    id: header
                    width: parent.width
                    session: root.session
                    calls: root.calls
                    now: root.now
                }
                Rectangle { width: parent.width; height: 1; color: CallLook.line }
                Row {
                    width: parent.width
                    height: parent.height - header.height - 2 - footer.height
                    CallStage {
                        objectName: "stage"
                        width: parent.width - (pane.visible ? pane.width : 0)
                        height: parent.height
                        session: root.session
                        meName: root.meName
                    }
                    ResizablePane {
                        id: pane
                        objectName: "callPane"
                        visible: !!root.session && root.session.panel !== ""
                        width: implicitWidth
                        height: parent.height
                        key: "call"
                        leading: true
                        ideal: 340
                        minimum: 280
                        maximum: 560
                        line: CallLook.line
                        CallSidePanel {
                            objectName: "sidePanel"
                            anchors.fill: parent
                            session: root.session
                            calls: root.calls
                            meName: root.meName
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: CallLook.line }
                CallFooter {
                    id: footer
                    objectName: "footer"
                    width: parent.width
                    height: implicitHeight
                    session: root.session
                    calls: root.calls
                }
            }

            AbstractButton {
                id: errorLine
                objectName: "errorLine"
                visible: !!root.session && root.session.error !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                y: Kit.r(58)
                leftPadding: Kit.r(12)
                rightPadding: Kit.r(12)
                topPadding: Kit.r(8)
                bottomPadding: Kit.r(8)
                background: Rectangle { radius: Kit.r(8); color: "#3B1D26" }
                contentItem: VText { text: root.session ? root.session.error : ""; size: 12.5; color: CallLook.text }
                onClicked: root.session.error = ""
            }
        }
    }
}
