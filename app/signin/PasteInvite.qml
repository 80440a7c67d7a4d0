import QtQuick
import Vusk
import Vusk.Kit
import Vusk.SignIn

// The pasted invite: the code is parked for after sign-in.
Column {
    id: step
    objectName: "pasteInvite"
    signal done()
    width: parent ? parent.width : 0
    spacing: Kit.r(20)

    InviteEntry { id: invite; app: SessionCore }

    StepHeading {
        title: "Join with an invite link"
        subtitle: "Paste the link from your invite email. You'll sign in next, then join."
    }
    OnboardingField {
        label: "Invite link"
        hint: "Looks like https://vusk.app/join/8fk2m9qa"
        OnboardingTextField {
            objectName: "linkField"
            placeholderText: "Paste the link"
            minHeight: 36
            text: invite.link
            onTextEdited: invite.link = text
            onSubmitted: if (invite.next()) step.done()
        }
    }
    OnboardingError { objectName: "error"; message: invite.error }
    StepButtons {
        hasBack: true
        primary: "Continue"
        canContinue: invite.canContinue
        onBack: step.done()
        onNext: if (invite.next()) step.done()
    }
}
