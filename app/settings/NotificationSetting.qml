import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Settings

// This device's notification settings: showing them at all, their sound, a test, and what the
// desktop allows. The host gives it its width and padding.
Column {
    id: block
    spacing: Kit.r(8)
    Env.fontSize: 13
    Env.fontWeight: Kit.regular

    NotificationSettingLogic { id: setting; app: SessionCore }

    // On screen: the switches are read again and the summary asked for.
    Component.onCompleted: if (visible) setting.shown()
    onVisibleChanged: visible ? setting.shown() : setting.hidden()
    Component.onDestruction: setting.hidden()

    VText {
        objectName: "heading"
        text: setting.heading
        size: 16
        weight: Kit.semibold
        bottomPadding: Kit.r(4)
    }
    ModalSwitch {
        objectName: "showSwitch"
        text: setting.showLabel
        checked: setting.enabled
        onToggled: setting.enabled = checked
    }
    ModalSwitch {
        objectName: "soundSwitch"
        text: setting.soundLabel
        checked: setting.sound
        enabled: setting.enabled
        onToggled: setting.sound = checked
    }
    VText {
        objectName: "explanation"
        width: block.width
        text: setting.explanation
        size: 12
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
    Row {
        spacing: Kit.r(10)
        QuietButton {
            objectName: "testButton"
            anchors.verticalCenter: parent.verticalCenter
            text: setting.testLabel
            enabled: setting.enabled
            onClicked: setting.sendTest()
        }
    }
    VText {
        objectName: "summary"
        width: block.width
        visible: setting.summary.length > 0
        text: setting.summary
        size: 12
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
}
