import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.SignIn

// The e-mail code step: six boxes over one hidden field that takes all typing and pasting; a
// complete code submits itself.
Column {
    id: step
    objectName: "checkEmail"
    property string email
    property string devCode
    signal back()
    signal resend()

    width: parent ? parent.width : 0
    spacing: 0

    CodeEntry {
        app: SessionCore
        id: entry
        email: step.email
    }
    Component.onCompleted: field.forceActiveFocus()

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Kit.r(56)
        height: Kit.r(56)
        radius: Kit.r(14)
        color: Kit.alpha(Env.theme.accent, 0.1)
        Accessible.ignored: true
        SymbolIcon { anchors.centerIn: parent; name: "envelope"; size: 22; color: Env.theme.accent }
    }
    Item { width: 1; height: Kit.r(20) }
    VText {
        objectName: "heading"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Check your email"
        size: 24
        weight: Kit.semibold
        font.letterSpacing: -0.24
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: Kit.r(8) }
    Text {
        id: explanationText
        objectName: "explanation"
        width: parent.width
        // The address is data: it goes in escaped, the only markup is our own bold.
        textFormat: Text.StyledText
        text: "We sent a sign-in link to <b><font color=\"" + Env.theme.text + "\">"
              + SignInTexts.escaped(step.email)
              + "</font></b>. Click it on this computer, or type the code from the email."
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(14, Env.textScale)
        color: Env.theme.muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: explanationMetrics.height + Kit.r(3)
        FontMetrics { id: explanationMetrics; font: explanationText.font }
    }
    Item { width: 1; height: Kit.r(28) }
    Item {
        objectName: "codeBoxes"
        width: parent.width
        height: Kit.r(54)
        opacity: entry.busy ? 0.6 : 1

        TextField {
            id: field
            objectName: "codeField"
            anchors.fill: parent
            opacity: 0.01
            background: null
            placeholderText: ""
            text: entry.code
            Accessible.name: "6-digit code"
            onTextEdited: {
                entry.code = text
                if (text !== entry.code) text = entry.code
            }
            onActiveFocusChanged: entry.focused = activeFocus
            Connections {
                target: entry
                function onChanged() { if (field.text !== entry.code) field.text = entry.code }
            }
        }
        Row {
            id: boxes
            anchors.fill: parent
            readonly property real gap: (width - 6 * Kit.r(46)) / 5
            spacing: Math.max(0, gap)
            Accessible.ignored: true
            Repeater {
                model: entry.boxes
                delegate: Rectangle {
                    objectName: "box" + index
                    required property int index
                    required property string modelData
                    readonly property bool active: entry.activeBox === index
                    width: Kit.r(46)
                    height: Kit.r(54)
                    radius: Kit.r(10)
                    color: Env.theme.surface
                    border.width: active ? 2 : 1
                    border.color: active ? Env.theme.accent
                                         : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
                    VText {
                        anchors.centerIn: parent
                        text: modelData
                        size: 22
                        weight: Kit.semibold
                    }
                }
            }
            TapHandler { onTapped: field.forceActiveFocus() }
        }
    }
    Item { width: 1; height: Kit.r(14) }
    VText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "The link and code work for 15 minutes."
        size: 13
        color: Env.theme.muted
    }
    Item { width: 1; height: Kit.r(12); visible: step.devCode.length > 0 }
    Rectangle {
        objectName: "devCode"
        visible: step.devCode.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: devRow.implicitWidth + 2 * Kit.r(12)
        height: Math.max(Kit.r(30), devRow.implicitHeight)
        radius: Kit.r(8)
        color: Kit.alpha(Env.theme.accent, 0.1)
        Row {
            id: devRow
            anchors.centerIn: parent
            spacing: Kit.r(6)
            VText { text: "Your code"; size: 13; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
            TextEdit {
                objectName: "devCodeText"
                anchors.verticalCenter: parent.verticalCenter
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: SignInTexts.devCode(step.devCode)
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(13, Env.textScale)
                font.weight: Kit.semibold
                color: Env.foreground
            }
        }
    }
    Item { width: 1; height: Kit.r(12) }
    OnboardingError {
        objectName: "error"
        message: entry.errorText
        horizontalAlignment: Text.AlignHCenter
    }
    Item { width: 1; height: Kit.r(24) }
    Row {
        width: parent.width
        spacing: Kit.r(8)
        OnboardingButton {
            id: backButton
            objectName: "back"
            text: "Back"
            kind: "secondary"
            minHeight: 36
            size: 13
            onClicked: step.back()
        }
        Item { width: Math.max(0, parent.width - backButton.width - resendButton.width - 2 * parent.spacing); height: 1 }
        OnboardingButton {
            id: resendButton
            objectName: "resend"
            text: entry.resent ? "Sent again" : "Resend email"
            kind: "ghost"
            minHeight: 36
            size: 13
            enabled: !entry.resent
            onClicked: {
                entry.markResent()
                step.resend()
            }
        }
    }
    Shortcut {
        sequence: "Esc"
        onActivated: step.back()
    }
}
