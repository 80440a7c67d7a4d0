import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.People

// A member's profile opened from anywhere: the header with the People crumb and their name, the
// card (which closes the modal before its actions), and "Copy link" and "Open in People". The
// presenter gives the member id as `item`.
FocusScope {
    id: modal
    objectName: "profileModal"
    property var item
    readonly property string userId: item !== undefined && item !== null ? String(item) : ""
    readonly property PeopleState people: PeopleState
    readonly property color soft: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
    signal done(var result)

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight
    focus: true
    Keys.onEscapePressed: Env.closeModal()

    ModalCard {
        id: box
        cardWidth: Kit.r(540)
        ModalHeader {
            crumb: ({ name: "People", symbol: "person" })
            title: card.face.modalTitle
        }
        Item {
            width: parent.width
            height: card.height + Kit.r(8) + Kit.r(18)
            ProfileCard {
                id: card
                objectName: "modalCard"
                x: Kit.r(22)
                y: Kit.r(8)
                width: parent.width - 2 * Kit.r(22)
                userId: modal.userId
                inPane: false
                onClosing: modal.Env.closeModal()
            }
        }
        Item {
            objectName: "footer"
            width: parent.width
            height: Kit.r(40)
            ModalHairline { anchors.top: parent.top; width: parent.width }
            C.AbstractButton {
                objectName: "copyLink"
                x: Kit.r(20)
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.name: "Copy link"
                contentItem: Row {
                    spacing: Kit.r(6)
                    SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "link"; size: 13; color: modal.soft }
                    VText { anchors.verticalCenter: parent.verticalCenter; text: "Copy link"; size: 13; color: modal.soft }
                }
                onClicked: if (modal.people) modal.people.copyLink(modal.userId)
            }
            C.AbstractButton {
                objectName: "openInPeople"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(20)
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.name: "Open in People"
                contentItem: VText { text: "Open in People"; size: 13; color: modal.soft }
                onClicked: {
                    const id = modal.userId
                    const people = modal.people
                    modal.Env.closeModal()
                    if (people) people.openInPeople(id)
                }
            }
        }
    }
}
