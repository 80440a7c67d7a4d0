import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar
import Vusk.Sidebar

// The calendar space's sidebar: the small month, the person's calendars to show or hide, and the
// other full members whose busy time can be laid over the calendar. The members are the list's
// rows, so that only those in sight are made.
ListView {
    id: root
    objectName: "calendarSidebar"
    readonly property var calendar: AppModel.calendar
    readonly property color muted: Kit.alpha(Env.theme.sidebarText, 0.62)

    Env.fontSize: 13
    Env.foreground: Env.theme.sidebarText
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: Kit.r(1)
    model: rows.teammates

    CalendarSidebarRows { id: rows }

    header: Column {
        width: root.width
        bottomPadding: rows.teammates.count > 0 ? Kit.r(1) : 0
        Column {
            width: root.width
            spacing: Kit.r(16)
            MiniMonth { width: root.width }
            Column {
                width: root.width
                spacing: Kit.r(1)
                SidebarSection { width: parent.width; title: "My calendars" }
                Repeater {
                    model: rows.calendars
                    delegate: C.AbstractButton {
                    id: row
                    required property string calendarId
                    required property string label
                    required property string note
                    required property bool on
                    required property color solid
                    objectName: "calendarRow"
                    width: root.width
                    topPadding: 5
                    bottomPadding: 5
                    leftPadding: Kit.r(8)
                    rightPadding: Kit.r(8)
                    Accessible.name: label
                    Accessible.description: on ? "Shown" : "Hidden"
                    Accessible.selected: on
                    onClicked: root.calendar.toggle(calendarId)
                    background: Item {}
                    contentItem: Item {
                        implicitHeight: Math.max(box.height, labelText.implicitHeight)
                        Rectangle {
                            id: box
                            objectName: "box"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Kit.r(14)
                            height: Kit.r(14)
                            radius: Kit.r(4)
                            color: row.on ? row.solid : "transparent"
                            border.width: row.on ? 0 : 1.5
                            border.color: root.muted
                            SymbolIcon {
                                anchors.centerIn: parent
                                visible: row.on
                                name: "checkmark"
                                size: 9
                                color: "white"
                            }
                        }
                        VText {
                            id: labelText
                            objectName: "label"
                            x: box.width + Kit.r(10)
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, parent.width - x - Kit.r(4) - noteText.implicitWidth)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: row.label
                        }
                        VText {
                            id: noteText
                            objectName: "note"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.note
                            size: 11.5
                            color: root.muted
                        }
                    }
                }
            }
        }
        }
        SidebarSection {
        objectName: "teammates"
        visible: rows.teammates.count > 0
        width: root.width
        gap: Kit.r(16)
        title: "Teammates"
        }
    }
    delegate: C.AbstractButton {
        id: mate
        required property string userId
        required property string name
        required property bool shown
        required property string note
        required property string tooltip
        objectName: "teammateRow"
        width: root.width
        padding: Kit.r(4)
        leftPadding: Kit.r(8)
        rightPadding: Kit.r(8)
        hoverEnabled: true
        Accessible.name: name
        Accessible.selected: shown
        C.ToolTip.text: tooltip
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 600
        onClicked: root.calendar.toggleShown(userId)
        background: Rectangle {
            radius: Kit.r(6)
            color: mate.shown ? Env.theme.sidebarActive : "transparent"
        }
        contentItem: Item {
            implicitHeight: Math.max(face.height, nameText.implicitHeight)
            Avatar {
                id: face
                anchors.verticalCenter: parent.verticalCenter
                name: mate.name
                size: 20
            }
            VText {
                id: nameText
                objectName: "name"
                x: face.width + Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - x - Kit.r(4) - noteText.implicitWidth)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: mate.name
                weight: mate.shown ? Kit.semibold : Kit.regular
            }
            VText {
                id: noteText
                objectName: "note"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: mate.note
                size: 11.5
                color: root.muted
            }
        }
    }
}
