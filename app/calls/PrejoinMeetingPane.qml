import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calls

// The pre-join window's right side: who is in the call already, the two joins, and the links to
// the meeting's channel, its project and its call link.
Column {
    id: pane
    property PrejoinLogic logic
    spacing: Kit.r(18)

    Column {
        width: parent.width
        spacing: Kit.r(6)
        VText {
            text: "Ready to join?"
            size: 22
            weight: Font.Bold
        }
        VText {
            objectName: "subtitle"
            width: parent.width
            text: pane.logic ? pane.logic.subtitle : ""
            color: PrejoinLook.muted
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 2
        }
    }

    Row {
        objectName: "peopleRow"
        visible: pane.logic && pane.logic.people.length > 0
        spacing: Kit.r(8)
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: -Kit.r(6)
            Repeater {
                model: pane.logic ? pane.logic.firstPeople : []
                Rectangle {
                    required property string modelData
                    width: Kit.r(24) + 2 * Kit.r(2)
                    height: width
                    radius: Kit.r(8)
                    color: "white"
                    Rectangle {
                        anchors.centerIn: parent
                        width: Kit.r(24)
                        height: Kit.r(24)
                        radius: Kit.r(7)
                        color: Theme.color(Onboarding.personHex(modelData))
                        VText {
                            anchors.centerIn: parent
                            text: Marks.initialsOf(modelData, 28)
                            size: 11
                            weight: Font.Bold
                            color: "white"
                        }
                    }
                }
            }
        }
        VText {
            objectName: "guestCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            leftPadding: Kit.r(10)
            text: pane.logic ? pane.logic.guestCount : ""
            color: PrejoinLook.secondary
        }
    }

    Column {
        width: parent.width
        spacing: Kit.r(8)
        Rectangle {
            objectName: "joinCall"
            width: parent.width
            height: Kit.r(40)
            radius: Kit.r(9)
            color: Env.theme.accent
            Row {
                anchors.centerIn: parent
                spacing: Kit.r(10)
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Join call"
                    weight: Kit.semibold
                    color: Env.theme.onAccent
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: hint.implicitWidth + 2 * Kit.r(6)
                    height: hint.implicitHeight + 2 * Kit.r(1)
                    radius: Kit.r(4)
                    color: Qt.rgba(1, 1, 1, 0.18)
                    VText {
                        id: hint
                        anchors.centerIn: parent
                        text: "Ctrl+↵"
                        size: 11
                        color: Env.theme.onAccent
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pane.logic.join(false)
            }
        }
        Rectangle {
            objectName: "joinAudioOnly"
            width: parent.width
            height: Kit.r(36)
            radius: Kit.r(9)
            color: "transparent"
            border.width: 1
            border.color: PrejoinLook.line
            VText {
                anchors.centerIn: parent
                text: "Join with audio only"
                weight: Kit.medium
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pane.logic.join(true)
            }
        }
    }

    Column {
        width: parent.width
        topPadding: Kit.r(14)
        spacing: Kit.r(9)
        Rectangle {
            width: parent.width
            height: 1
            color: PrejoinLook.hairline
        }
        PrejoinLinkRow {
            objectName: "channelRow"
            visible: pane.logic && pane.logic.hasChannel
            width: parent.width
            mark: "#"
            title: pane.logic ? pane.logic.channelTitle : ""
            note: "call chat posts here"
            onClicked: pane.logic.openChannel()
        }
        PrejoinLinkRow {
            objectName: "projectRow"
            visible: pane.logic && pane.logic.hasProject
            width: parent.width
            projectColor: pane.logic ? pane.logic.projectColor : ""
            title: pane.logic ? pane.logic.projectName : ""
            note: "project"
            onClicked: pane.logic.openProject()
        }
        Item {
            objectName: "copyRow"
            width: parent.width
            height: copyRow.implicitHeight
            Row {
                id: copyRow
                spacing: Kit.r(10)
                Item {
                    width: Kit.r(15)
                    height: linkIcon.height
                    anchors.verticalCenter: parent.verticalCenter
                    SvgIcon {
                        id: linkIcon
                        path: "M10 14a5 5 0 0 0 7 0l3-3a5 5 0 0 0-7-7l-1 1 M14 10a5 5 0 0 0-7 0l-3 3a5 5 0 0 0 7 7l1-1"
                        size: 15
                        weight: 1.8
                        color: PrejoinLook.muted
                    }
                }
                VText {
                    objectName: "copyText"
                    anchors.verticalCenter: parent.verticalCenter
                    // A narrow pane (a large text size) shortens the text before the note.
                    width: Math.max(0, Math.min(implicitWidth, pane.width - Kit.r(15)
                                                - 2 * Kit.r(10) - scope.implicitWidth))
                    elide: Text.ElideRight
                    text: pane.logic && pane.logic.copied ? "Copied" : "Copy call link"
                    color: PrejoinLook.secondary
                }
            }
            VText {
                id: scope
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "workspace only"
                size: 12
                color: PrejoinLook.faint
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pane.logic.copyLink()
            }
        }
    }
}
