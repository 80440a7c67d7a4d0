import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// Makes a channel: name, description, public or private, the members of a private one and a
// linked project. Create closes the sheet at once; the channel opens when it is made.
ModalShell {
    id: sheet
    objectName: "newChannelSheet"
    signal done(var result)
    // What the request presenter hands over; the sheet starts blank either way.
    property var item

    crumb: ({ name: "Chat", symbol: "bubble.left" })
    title: "New channel"
    size: ModalSize.Medium
    action: "Create channel"
    canSubmit: form.ready
    footerInset: Kit.r(16)
    leading: LinkProjectChip {
        project: form.project
        onProjectPicked: (id) => form.project = id
    }
    onSubmit: {
        if (!form.ready) return
        form.create()
        Env.closeModal()
    }

    NewChannelLogic { id: form; app: SessionCore }

    Component.onCompleted: nameField.forceActiveFocus()

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(16)

        ModalField {
            label: "Name"
            ModalBox {
                focused: nameField.activeFocus
                VText { id: hash; text: "#"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                C.TextField {
                    id: nameField
                    objectName: "nameField"
                    focus: true
                    width: parent.width - hash.width - (parent as Row).spacing
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Name"
                    placeholderText: "e.g. summer-lookbook"
                    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                    background: Item {}
                    padding: 0
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    color: Env.theme.text
                    text: form.name
                    onTextEdited: form.name = text
                    KeyNavigation.tab: descriptionField
                }
            }
        }
        ModalField {
            label: "Description"
            note: "optional"
            ModalBox {
                focused: descriptionField.activeFocus
                C.TextField {
                    id: descriptionField
                    objectName: "descriptionField"
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Description"
                    placeholderText: "What is this channel for?"
                    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                    background: Item {}
                    padding: 0
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    color: Env.theme.text
                    text: form.description
                    onTextEdited: form.description = text
                }
            }
        }
        ModalField {
            label: "Who can join"
            Row {
                id: cards
                width: parent.width
                spacing: Kit.r(8)
                ChoiceCard {
                    id: publicCard
                    objectName: "publicCard"
                    width: (cards.width - cards.spacing) / 2
                    height: Math.max(implicitHeight, privateCard.implicitHeight)
                    title: "Public"
                    detail: form.publicDetail
                    selected: !form.isPrivate
                    onPick: form.isPrivate = false
                }
                ChoiceCard {
                    id: privateCard
                    objectName: "privateCard"
                    width: (cards.width - cards.spacing) / 2
                    height: Math.max(implicitHeight, publicCard.implicitHeight)
                    title: "Private"
                    detail: "Only people you invite can see it"
                    selected: form.isPrivate
                    onPick: form.isPrivate = true
                }
            }
        }
        ModalField {
            objectName: "peopleField"
            visible: form.isPrivate
            label: "People"
            PeopleChips {
                width: parent.width
                people: form.people
                showsMe: true
                onPeopleEdited: (people) => form.people = people
            }
        }
    }
}
