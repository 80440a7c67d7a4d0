import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.People

// The people space: the filter's title and count, the search and the time-zone limit, the
// members, and beside them a resizable pane with the selected member's card. The query and the
// zones are this view's own and go with it.
Item {
    id: view
    objectName: "peopleView"
    readonly property PeopleState people: PeopleState
    readonly property alias list: peopleList
    property bool pickingZone: false

    PeopleListLogic {
        id: peopleList
        objectName: "peopleList"
        app: SessionCore
    }
    Component.onCompleted: peopleList.appear()
    PersonMenu { id: rowMenu; objectName: "rowMenu" }

    Item {
        id: column
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: pane.visible ? pane.left : parent.right
        // A narrow window keeps the tools under the list's edge, never under the pane.
        clip: true

        Item {
            id: header
            width: parent.width
            height: Kit.r(54)
            Row {
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                VText {
                    objectName: "filterTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.people ? view.people.filterTitle : ""
                    size: 16
                    weight: Kit.semibold
                }
                VText {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(peopleList.count)
                    size: 14
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
        }
        Rectangle { id: rule1; anchors.top: header.bottom; width: parent.width; height: Kit.r(1); color: Env.theme.hairline }
        Item {
            id: tools
            anchors.top: rule1.bottom
            width: parent.width
            height: Kit.r(32) + 2 * Kit.r(12)
            Row {
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)

                Rectangle {
                    id: search
                    objectName: "search"
                    width: Kit.r(260)
                    height: Kit.r(32)
                    radius: Kit.r(8)
                    color: Env.theme.window
                    border.width: 1
                    border.color: field.activeFocus ? Env.theme.accent : Env.theme.inputLine
                    Row {
                        x: Kit.r(12)
                        width: parent.width - 2 * Kit.r(12)
                        height: parent.height
                        spacing: Kit.r(8)
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "magnifyingglass"
                            size: 12
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                        C.TextField {
                            id: field
                            objectName: "searchField"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - x - (clear.visible ? clear.width + Kit.r(8) : 0)
                            padding: 0
                            background: null
                            font.family: "Inter"
                            font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
                            color: Env.theme.text
                            placeholderText: "Search by name or phone"
                            placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                            Accessible.name: "Search"
                            text: peopleList.query
                            onTextEdited: peopleList.query = text
                        }
                        C.AbstractButton {
                            id: clear
                            objectName: "clearSearch"
                            visible: peopleList.query.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: Kit.r(14)
                            height: Kit.r(14)
                            Accessible.name: "Clear search"
                            contentItem: SymbolIcon {
                                name: "xmark.circle.fill"
                                size: 13
                                color: Kit.alpha(Env.theme.muted, 0.68)
                            }
                            onClicked: peopleList.query = ""
                        }
                    }
                }

                Rectangle {
                    id: zoneButton
                    objectName: "zoneButton"
                    readonly property bool limited: peopleList.zones.length > 0
                    width: zoneRow.implicitWidth + 2 * Kit.r(10)
                    height: Kit.r(32)
                    radius: Kit.r(8)
                    color: limited ? Kit.alpha(Env.theme.accent, 0.08) : Env.theme.window
                    border.width: 1
                    border.color: limited ? Kit.alpha(Env.theme.accent, 0.4) : Env.theme.hairline
                    Row {
                        id: zoneRow
                        x: Kit.r(10)
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Kit.r(6)
                        SymbolIcon {
                            objectName: "globe"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "globe"
                            size: 12
                            color: zoneButton.limited ? Env.theme.accent : Env.theme.muted
                        }
                        VText {
                            objectName: "zoneLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: peopleList.zoneLabel
                            size: 13
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.down"
                            size: 9
                            color: Env.theme.muted
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: view.pickingZone = !view.pickingZone
                        C.ToolTip.visible: containsMouse && !view.pickingZone
                        C.ToolTip.delay: 600
                        C.ToolTip.text: "Show only people in some time zones"
                    }
                    FloatingPopover {
                        objectName: "zonePopover"
                        anchorItem: zoneButton
                        presented: view.pickingZone
                        plain: true
                        onDismissed: view.pickingZone = false
                        card: Component {
                            PickerList {
                                objectName: "zonePicker"
                                width: Kit.r(240)
                                multiple: true
                                options: peopleList.zoneOptions.map(o => ({ id: o.id, title: o.title, icon: globeIcon }))
                                selected: peopleList.zones
                                onPick: (id) => peopleList.toggleZone(id)
                            }
                        }
                    }
                }
            }
        }
        Component {
            id: globeIcon
            SymbolIcon { name: "globe"; size: 12; color: Env.theme.muted }
        }
        Rectangle { id: rule2; anchors.top: tools.bottom; width: parent.width; height: Kit.r(1); color: Env.theme.hairline }

        ListView {
            id: rows
            objectName: "rows"
            anchors.top: rule2.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: peopleList.rows
            // Rows scrolled out are kept for those scrolled in: a long list makes only a screenful.
            reuseItems: true
            // The list shows no highlight; left to follow the current row, the view's empty one
            // would ease to each new row width (as the profile pane opens), drawing frame after frame.
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            delegate: Item {
                required property string userId
                required property string name
                required property string displayName
                required property string photo
                required property bool isGuest
                required property bool isMe
                required property int presence
                required property int lineForm
                required property string lineEmoji
                required property string lineText
                required property string time
                required property bool late
                required property bool selected
                width: rows.width
                height: personRow.height + Kit.r(1)
                PersonRow {
                    id: personRow
                    width: parent.width
                    height: implicitHeight
                    userId: parent.userId
                    name: parent.name
                    displayName: parent.displayName
                    photo: parent.photo
                    isGuest: parent.isGuest
                    isMe: parent.isMe
                    presence: parent.presence
                    lineForm: parent.lineForm
                    lineEmoji: parent.lineEmoji
                    lineText: parent.lineText
                    time: parent.time
                    late: parent.late
                    selected: parent.selected
                    menu: rowMenu
                    onSelect: peopleList.select(userId)
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Kit.r(1)
                    color: Env.theme.hairline
                }
            }
        }
        VText {
            objectName: "emptyText"
            anchors.centerIn: rows
            visible: text.length > 0
            text: peopleList.emptyText
            size: 13
            color: Env.theme.muted
        }
    }

    ResizablePane {
        id: pane
        objectName: "profilePane"
        visible: peopleList.paneUserId.length > 0
        anchors.right: parent.right
        height: parent.height
        width: visible ? implicitWidth : 0
        key: "profile"
        ideal: 380
        minimum: 320
        maximum: 600
        Flickable {
            anchors.fill: parent
            contentHeight: card.height + Kit.r(24) + Kit.r(22)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            ProfileCard {
                id: card
                objectName: "paneCard"
                x: Kit.r(22)
                y: Kit.r(24)
                width: pane.logic.shownWidth - 2 * Kit.r(22)
                userId: peopleList.paneUserId
                inPane: true
            }
        }
    }
}
