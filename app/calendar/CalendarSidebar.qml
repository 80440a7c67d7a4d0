import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The calendar space's sidebar: the small month, the person's calendars to show or hide, and the
// other full members whose busy time can be laid over the calendar. The members are the list's
// rows, so that only those in sight are made.
ListView {
    id: root
    objectName: "calendarSidebar"
    readonly property CalendarState calendar: CalendarState
    readonly property color muted: Kit.alpha(Env.theme.sidebarText, 0.62)

    Env.fontSize: 13
    Env.foreground: Env.theme.sidebarText
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: Kit.r(1)
    model: rows.teammates

    CalendarSidebarLogic { id: rows }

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
                GroupHeading { width: parent.width; title: "My calendars" }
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
                    // Its parts carry no ids: an id under a deferred property would make the item
                    // at once. (children: the box, the label, the note.)
                    contentItem: Item {
                        implicitHeight: Math.max(children[0].height, children[1].implicitHeight)
                        Rectangle {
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
                            objectName: "label"
                            x: parent.children[0].width + Kit.r(10)
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, parent.width - x - Kit.r(4) - parent.children[2].implicitWidth)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: row.label
                        }
                        VText {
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
        GroupHeading {
        objectName: "teammates"
        visible: rows.teammates.count > 0
        width: root.width
        gap: Kit.r(16)
        title: "Teammates"
        }
    }
    // What every teammate's row is drawn in, read once for all of them.
    TeammateLook {
        id: mateLook
        font: Qt.font({ family: "Inter", weight: Kit.regular,
                        pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale)) })
        shownFont: Qt.font({ family: "Inter", weight: Kit.semibold,
                             pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale)) })
        noteFont: Qt.font({ family: "Inter", weight: Kit.regular,
                            pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        ink: Env.theme.sidebarText
        muted: root.muted
        active: Env.theme.sidebarActive
        textScale: Env.textScale
        padding: Kit.r(4)
        sidePadding: Kit.r(8)
        corner: Kit.r(6)
        avatar: 20
        avatarSize: Kit.r(20)
        avatarCorner: Kit.r(20 * 0.26)
        gap: Kit.r(10)
        noteGap: Kit.r(4)
    }

    // The tooltip of the row under the pointer, one for all of them.
    property Item tipRow: null
    // The row read untyped for its tooltip, a role its delegate declares.
    readonly property var tipDelegate: tipRow
    function hoverRow(at, here) {
        if (here) tipRow = at
        else if (tipRow === at) tipRow = null
    }
    C.ToolTip {
        objectName: "teammateTip"
        parent: root.tipRow
        visible: root.tipRow !== null
        delay: 600
        text: root.tipDelegate ? root.tipDelegate.tooltip : ""
    }

    // Each row is one painted face that is its own button: a button with an avatar and two
    // texts for each was most of the sidebar's first frame.
    delegate: TeammateItem {
        id: mate
        required property string userId
        required property string tooltip
        objectName: "teammateRow"
        width: root.width
        height: implicitHeight
        look: mateLook
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.selected: shown
        onClicked: root.calendar.toggleShown(userId)
        onHoveredChanged: root.hoverRow(mate, hovered)
        Component.onDestruction: root.hoverRow(mate, false)
    }
}
