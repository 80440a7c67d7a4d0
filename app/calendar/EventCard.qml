import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Calendar

// The floating card of one calendar item: its title and colour, when it happens and where it
// comes from, and by kind the join-call button, the details, the task or project link and the
// person's answer. Every action but answering closes the card first.
PopoverCard {
    id: card
    property var opened
    readonly property alias menu: menu
    readonly property bool dark: Env.theme.isDark
    readonly property color soft: Kit.alpha(Env.theme.text, dark ? 0.82 : 0.8)

    objectName: "eventCard"
    cardWidth: 316

    // Drawn as the pickers' lists are: a rounded surface with a hairline, its rows lit on hover.
    C.Menu {
        id: menu
        objectName: "cardMenu"
        padding: Kit.r(4)
        background: Rectangle {
            implicitWidth: Kit.r(180)
            radius: Kit.r(8)
            color: card.Env.theme.modalSurface
            border.width: 1
            border.color: card.Env.theme.hairline
        }
        CardMenuItem {
            objectName: "edit"
            theme: card.Env.theme
            text: "Edit…"
            onTriggered: {
                Env.closeFloating()
                face.edit()
            }
        }
        C.MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: card.Env.theme.hairline
            }
        }
        CardMenuItem {
            objectName: "delete"
            theme: card.Env.theme
            text: face.deleteText
            destructive: true
            onTriggered: {
                Env.closeFloating()
                face.remove()
            }
        }
    }

    EventCardLogic {
        id: face
        opened: card.opened
    }

    Column {
        objectName: "header"
        x: Kit.r(16)
        width: card.width - 2 * Kit.r(16)
        topPadding: Kit.r(16)
        bottomPadding: Kit.r(16)
        spacing: Kit.r(6)

        Item {
            width: parent.width
            height: Math.max(title.height, menuButton.visible ? menuButton.height : 0)
            Rectangle {
                objectName: "swatch"
                y: Math.max(0, title.baselineOffset - height)
                width: Kit.r(11)
                height: Kit.r(11)
                radius: Kit.r(3)
                color: face.swatch
            }
            VText {
                id: title
                objectName: "cardTitle"
                x: Kit.r(21)
                width: parent.width - x - (menuButton.visible ? menuButton.width + Kit.r(4) : 0)
                wrapMode: Text.Wrap
                text: face.title
                size: 15
                weight: Kit.semibold
            }
            Item {
                id: menuButton
                objectName: "menuButton"
                visible: face.hasMenu
                anchors.right: parent.right
                width: Kit.r(22)
                height: Kit.r(18)
                C.ToolTip.visible: menuArea.containsMouse
                C.ToolTip.text: "More"
                C.ToolTip.delay: 600
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "ellipsis"
                    size: 12
                    color: Env.theme.muted
                }
                MouseArea {
                    id: menuArea
                    objectName: "menuArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: menu.popup(menuButton, 0, menuButton.height)
                }
            }
        }
        VText {
            objectName: "when"
            leftPadding: Kit.r(21)
            width: parent.width
            wrapMode: Text.Wrap
            text: face.when
            color: card.soft
        }
        VText {
            objectName: "source"
            visible: text.length > 0
            leftPadding: Kit.r(21)
            width: parent.width
            wrapMode: Text.Wrap
            text: face.source
            size: 12
            color: Env.theme.muted
        }
    }

    JoinCallButton {
        objectName: "join"
        visible: face.showsJoin
        face: face
        width: card.width
    }

    EventCardDetails {
        objectName: "details"
        visible: face.showsDetails
        face: face
        width: card.width
    }

    Column {
        objectName: "taskRow"
        visible: face.showsTask
        width: card.width
        CardDivider {}
        Item {
            width: parent.width
            height: openTask.height + 2 * Kit.r(16)
            VText {
                objectName: "identifier"
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                text: face.identifier
                color: Env.theme.muted
            }
            QuietButton {
                id: openTask
                objectName: "openTask"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                text: "Open task"
                onClicked: {
                    Env.closeFloating()
                    face.openTask()
                }
            }
        }
    }

    Column {
        objectName: "projectRow"
        visible: face.showsProject
        width: card.width
        CardDivider {}
        Item {
            width: parent.width
            height: openProject.height + 2 * Kit.r(16)
            QuietButton {
                id: openProject
                objectName: "openProject"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                text: "Open project"
                onClicked: {
                    Env.closeFloating()
                    face.openProject()
                }
            }
        }
    }

    AnswerRow {
        objectName: "answerRow"
        visible: face.showsAnswer
        face: face
        width: card.width
    }
}
