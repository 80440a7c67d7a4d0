import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The picked members as chips with remove buttons, then "Add people", which opens a searchable
// member list. `people` belongs to the caller; this writes it through `peopleEdited`.
FlowRow {
    id: chips
    property var people: []
    property bool showsMe: false
    property bool onlyGuests: false
    property var excluding: []
    property bool adding: false
    signal peopleEdited(var people)

    spacing: Kit.r(6)

    PeopleChipsLogic {
        app: SessionCore
        id: chipsModel
        people: chips.people
        showsMe: chips.showsMe
        onlyGuests: chips.onlyGuests
        excluding: chips.excluding
    }

    Rectangle {
        objectName: "youChip"
        visible: chipsModel.me !== undefined
        width: visible ? youRow.width + 2 * Kit.r(10) : 0
        height: Kit.r(28)
        radius: Kit.r(7)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        Accessible.role: Accessible.StaticText
        Accessible.name: youName.text + ", you"
        Row {
            id: youRow
            x: Kit.r(10)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(6)
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                name: chipsModel.me !== undefined ? chipsModel.me.name : ""
                photo: chipsModel.me !== undefined ? chipsModel.me.avatarId : ""
                size: 18
            }
            VText {
                id: youName
                anchors.verticalCenter: parent.verticalCenter
                text: chipsModel.me !== undefined ? chipsModel.me.name : ""
                size: 12.5
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: "you"
                size: 12.5
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
    }

    Repeater {
        model: chipsModel.chips
        delegate: Rectangle {
            required property var modelData
            objectName: "chip." + modelData.userId
            width: chipRow.width + 2 * Kit.r(10)
            height: Kit.r(28)
            radius: Kit.r(7)
            color: Env.theme.modalSurface
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            Row {
                id: chipRow
                x: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(6)
                Avatar {
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData.name
                    photo: modelData.avatarId
                    size: 18
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    size: 12.5
                }
                GuestBadge {
                    visible: modelData.isGuest
                    anchors.verticalCenter: parent.verticalCenter
                }
                HoverButton {
                    objectName: "remove"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Remove " + modelData.name
                    onClicked: chips.peopleEdited(chipsModel.remove(modelData.userId))
                    contentItem: SymbolIcon {
                        name: "xmark"
                        size: 9
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
            }
        }
    }

    HoverButton {
        id: addChip
        objectName: "addPeople"
        background: null
        onClicked: chips.adding = !chips.adding
        contentItem: ChipBody {
            label: "Add people"
            placeholder: true
            highlighted: addChip.hovered || chips.adding
            icon: Component { ChipGlyph { symbol: "plus" } }
        }
        FloatingPopover {
            plain: true
            presented: chips.adding
            onDismissed: chips.adding = false
            card: Component {
                PickerList {
                    objectName: "memberPicker"
                    options: chipsModel.options.map(o => ({ id: o.id, title: o.title, person: o.name }))
                    selected: chips.people
                    multiple: true
                    searchable: true
                    onPick: (id) => chips.peopleEdited(chipsModel.toggle(id))
                    onDismiss: chips.adding = false
                }
            }
        }
    }
}
