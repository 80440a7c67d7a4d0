import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The narrow column at the window's left edge: the workspace tile and its switcher, one button
// per space, and the person's avatar with the connection dot and the person's menu.
Rectangle {
    id: rail
    objectName: "spaceRail"
    property bool settingStatus: false
    // The menus are made the first time they open: most starts open neither.
    property EntryMenu switcher: null
    property EntryMenu personMenu: null
    color: Env.theme.rail

    RailLogic {
        app: SessionCore
        id: railModel
        onStatusRequested: rail.settingStatus = true
    }
    ModalPresenter {
        objectName: "statusPresenter"
        readonly property string file: Screens.source(Screens.SetStatus)
        presented: rail.settingStatus && file.length > 0
        source: file
        onPresentedChanged: if (!presented && file.length > 0) rail.settingStatus = false
    }

    Column {
        id: top
        width: rail.width
        topPadding: Kit.r(38)
        spacing: Kit.r(8)

        C.AbstractButton {
            id: tileButton
            objectName: "workspaceTile"
            anchors.horizontalCenter: parent.horizontalCenter
            height: tile.implicitHeight + Kit.r(8)
            width: tile.implicitWidth
            C.ToolTip.text: railModel.workspaceName
            C.ToolTip.visible: hovered && railModel.workspaceName.length > 0
            Accessible.name: railModel.tileSpoken
            background: Item {}
            // A child, not the content item: an id under a deferred property makes it at once.
            RailWorkspaceTile {
                id: tile
                letter: railModel.tileLetter
                iconId: railModel.iconId
            }
            onClicked: {
                if (rail.switcher === null) rail.switcher = switcherMenu.createObject(tileButton)
                rail.switcher.popup(tileButton, 0, tile.height)
            }
            Component {
                id: switcherMenu
                EntryMenu {
                    objectName: "switcher"
                    entries: railModel.switcher
                    onChosen: (action, text) => {
                        const all = railModel.switcher
                        for (let i = 0; i < all.length; ++i) {
                            if (all[i].action === action && all[i].title === text) {
                                railModel.choose(i)
                                return
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: railModel.buttons
            delegate: RailSpaceButton {
                required property var modelData
                objectName: "space." + modelData.title
                width: rail.width
                space: modelData
                onClicked: railModel.openSpace(modelData.space)
            }
        }
    }

    C.AbstractButton {
        id: person
        objectName: "personButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(top.y + top.height + Kit.r(12), rail.height - Kit.r(16) - height)
        width: avatar.width
        height: avatar.height
        C.ToolTip.text: railModel.personTooltip
        C.ToolTip.visible: hovered
        Accessible.name: railModel.personSpoken
        background: Item {}
        Avatar {
            id: avatar
            name: railModel.personName
            photo: railModel.avatarId
            size: 32
        }
        Rectangle {
            objectName: "liveDot"
            width: Kit.r(9)
            height: width
            radius: width / 2
            x: avatar.width - width + Kit.r(3)
            y: avatar.height - height + Kit.r(3)
            color: railModel.dotColor
            border.width: 2
            border.color: Env.theme.rail
        }
        onClicked: {
            if (rail.personMenu === null) rail.personMenu = personMenuComponent.createObject(person)
            rail.personMenu.popup(person, 0, person.height)
        }
        Component {
            id: personMenuComponent
            EntryMenu {
                objectName: "personMenu"
                entries: railModel.personMenu
                onChosen: (action, text) => railModel.personAction(text)
            }
        }
    }

    Rectangle {
        objectName: "hairline"
        anchors.right: parent.right
        width: Kit.r(1)
        height: parent.height
        color: Qt.rgba(1, 1, 1, 0.10)
    }
}
