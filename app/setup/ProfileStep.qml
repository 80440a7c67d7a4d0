import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Setup

// How the person appears in the workspace: photo, full and display name, time zone.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    property bool creating
    // The flow's function for a finished step, called through call(): the linter cannot tell a
    // function held untyped from any other value.
    property var done: null
    readonly property alias state: profile
    width: parent ? parent.width : implicitWidth
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    ProfileStepLogic {
        id: profile
        app: SessionCore
        workspaceId: step.workspaceId
        onDone: if (step.done) step.done.call(null)
        Component.onCompleted: prefill()
    }
    ImagePicking {
        id: picker
        onChosen: (file) => profile.upload(file)
    }

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: "Set up your profile"
        subtitle: "So your team knows who you are."
        modalTitle: "Your profile"
        primary: "Continue"
        canContinue: profile.canContinue
        busy: profile.busy
        error: profile.error
        onNext: profile.next()

        Row {
            objectName: "photoRow"
            spacing: Kit.r(14)
            PersonTile {
                objectName: "avatar"
                anchors.verticalCenter: parent.verticalCenter
                size: 64
                name: profile.tileName
                image: profile.avatarUrl
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                OnboardingButton {
                    objectName: "uploadPhoto"
                    text: "Upload photo"
                    kind: "secondary"
                    minHeight: 32
                    onClicked: picker.open()
                }
                OnboardingButton {
                    objectName: "accountPhoto"
                    visible: profile.offersAccountPicture
                    text: "Use photo from Google"
                    kind: "ghost"
                    minHeight: 32
                    textColor: Env.theme.accent
                    onClicked: profile.useAccountPicture()
                }
            }
        }
        OnboardingField {
            label: "Full name"
            OnboardingTextField {
                objectName: "fullName"
                placeholderText: "Ada Lovelace"
                text: profile.fullName
                onTextEdited: profile.fullName = text
                onSubmitted: profile.next()
            }
        }
        OnboardingField {
            label: "What should people call you?"
            hint: "Shown in chat and on tasks."
            OnboardingTextField {
                objectName: "displayName"
                placeholderText: "Ada"
                text: profile.name
                onTextEdited: profile.name = text
                onSubmitted: profile.next()
            }
        }
        OnboardingField {
            label: "Time zone"
            hint: "Picked from this computer. Used for the calendar and focus hours."
            OnboardingMenu {
                id: zoneField
                objectName: "timeZone"
                value: profile.timeZoneTitle
                property bool built: false
                menu.onAboutToShow: built = true
                Instantiator {
                    model: zoneField.built ? profile.zoneMenu() : []
                    delegate: C.Menu {
                        id: regionMenu
                        required property var modelData
                        title: modelData.region
                        Instantiator {
                            model: regionMenu.modelData.zones
                            delegate: C.MenuItem {
                                required property var modelData
                                text: modelData.title
                                onTriggered: profile.timeZone = modelData.id
                            }
                            onObjectAdded: (index, item) => regionMenu.insertItem(index, item)
                        }
                    }
                    onObjectAdded: (index, menu) => zoneField.menu.insertMenu(index, menu)
                    onObjectRemoved: (index, menu) => zoneField.menu.removeMenu(menu)
                }
            }
        }
    }
}
