import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// How the person signs in, how many workspaces this computer holds, and signing out.
Column {
    id: page
    objectName: "accountSettings"
    width: parent ? parent.width : 0

    SettingsArea { id: area; app: SessionCore }

    SettingsTitle {
        title: "Account and devices"
        subtitle: "How you sign in to Vusk, everywhere you use it."
    }
    SettingsSection {
        title: "Sign-in"
        SettingsRow {
            title: "Email"
            detail: "You sign in with this address. Changing it comes later."
            TextEdit {
                objectName: "accountEmail"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: area.email
                color: Env.theme.muted
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
            }
        }
        SettingsRow {
            objectName: "thisComputer"
            title: "This computer"
            detail: area.signedIn
            SettingsButton {
                objectName: "signOut"
                text: "Sign out"
                onClicked: area.signOut()
            }
        }
    }
}
