import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.SignIn

// The screen while nobody is signed in: the welcome screen with its three ways in, the e-mail
// code step and the pasted invite, under the server choice.
OnboardingPage {
    id: view
    objectName: "signInView"
    // The root router hands every screen these; this one reads none.
    property string workspaceId
    property bool creating
    property int firstStep
    property string code

    columnWidth: 360
    alignment: Qt.AlignHCenter
    topBar: Component { ServerSetting { flow: signIn } }

    SignInFlow { id: signIn; app: SessionCore }
    Component.onCompleted: signIn.appeared()

    // The browser reports no cancel of its own: Escape gives up a Google sign-in.
    Shortcut {
        sequence: "Esc"
        enabled: signIn.busy === "google"
        onActivated: signIn.cancelGoogle()
    }

    Loader {
        objectName: "screen." + signIn.screen
        width: parent.width
        sourceComponent: signIn.screen === "code" ? codeScreen
                       : signIn.screen === "invite" ? inviteScreen : welcome
    }

    Component {
        id: codeScreen
        CheckEmail {
            email: signIn.codeAddress
            devCode: signIn.devCode
            onBack: signIn.showWelcome()
            onResend: signIn.start(signIn.codeAddress)
        }
    }
    Component {
        id: inviteScreen
        PasteInvite { onDone: signIn.showWelcome() }
    }

    Component {
        id: welcome
        Column {
            objectName: "welcome"
            width: parent ? parent.width : 0
            spacing: 0
            VuskMark { size: 48; anchors.horizontalCenter: parent.horizontalCenter }
            Item { width: 1; height: Kit.r(20) }
            VText {
                objectName: "title"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Welcome to Vusk"
                size: 24
                weight: Kit.semibold
                font.letterSpacing: -0.24
                Accessible.role: Accessible.Heading
            }
            Item { width: 1; height: Kit.r(8) }
            VText {
                id: subtitleText
                objectName: "subtitle"
                width: parent.width
                text: signIn.subtitle
                size: 14
                color: Env.theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: subtitleMetrics.height + Kit.r(3)
                FontMetrics { id: subtitleMetrics; font: subtitleText.font }
            }
            Item { width: 1; height: Kit.r(28) }
            Column {
                objectName: "signInBlock"
                width: parent.width
                spacing: Kit.r(10)
                OnboardingButton {
                    objectName: "apple"
                    text: "Continue with Apple"
                    kind: "black"
                    minHeight: 40
                    fullWidth: true
                    size: 14
                    enabled: signIn.busy.length === 0
                    leading: Component { SymbolIcon { name: "apple.logo"; size: 14; color: "white" } }
                    onClicked: signIn.apple()
                }
                OnboardingButton {
                    objectName: "google"
                    text: "Continue with Google"
                    kind: "secondary"
                    minHeight: 40
                    fullWidth: true
                    size: 14
                    enabled: signIn.busy.length === 0
                    leading: Component { GoogleMark {} }
                    onClicked: signIn.google()
                }
                Item {
                    width: parent.width
                    height: divider.implicitHeight + 2 * Kit.r(6)
                    OrDivider { id: divider; y: Kit.r(6) }
                }
                VText {
                    text: "Email"
                    size: 12
                    weight: Kit.semibold
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.75 : 0.78)
                }
                OnboardingTextField {
                    objectName: "emailField"
                    minHeight: 40
                    placeholderText: "you@company.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: signIn.email
                    onTextEdited: signIn.email = text
                    onSubmitted: signIn.start(text)
                }
                OnboardingButton {
                    objectName: "emailButton"
                    text: "Continue with email"
                    kind: "primary"
                    minHeight: 40
                    fullWidth: true
                    size: 14
                    enabled: signIn.emailReady
                    leading: signIn.busy === "email" ? spinner : null
                    onClicked: signIn.start(signIn.email)
                }
                OnboardingError { objectName: "error"; message: signIn.errorText }
            }
            Item { width: 1; height: Kit.r(20) }
            VText {
                id: termsText
                objectName: "terms"
                width: parent.width
                textFormat: Text.StyledText
                text: "By continuing you agree to the <a href=\"https://vusk.app/terms\">Terms</a>"
                      + " and <a href=\"https://vusk.app/privacy\">Privacy Policy</a>."
                linkColor: Env.theme.accent
                size: 12
                color: Env.theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: termsMetrics.height + Kit.r(4)
                FontMetrics { id: termsMetrics; font: termsText.font }
                onLinkActivated: link => Qt.openUrlExternally(link)
                HoverHandler { cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }
        }
    }
    Component {
        id: spinner
        BusyIndicator { implicitWidth: Kit.r(14); implicitHeight: Kit.r(14); running: true; palette.dark: Env.theme.onAccent }
    }

    overlay: VText {
        objectName: "inviteLink"
        visible: signIn.screen === "welcome" && !signIn.invitePending
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Kit.r(28)
        text: "Have an invite link? Paste it here"
        size: 13
        weight: Kit.medium
        color: Env.theme.accent
        TapHandler { onTapped: signIn.showInvite() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
