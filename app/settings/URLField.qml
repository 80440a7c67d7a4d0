import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The workspace's address after its fixed host; Return and leaving the field save it.
Item {
    id: url
    property alias slug: field.text
    readonly property bool dark: Env.theme.isDark
    signal edited(string text)
    signal save()
    width: Kit.r(300)
    height: Kit.r(32)
    Accessible.name: "Workspace URL"

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -2.5
        radius: Kit.r(7) + 2.5
        color: "transparent"
        border.width: 5
        border.color: Kit.alpha(Env.theme.accent, field.activeFocus ? 0.15 : 0)
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(7)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: field.activeFocus ? Env.theme.accent
                                        : Kit.alpha(Env.theme.text, url.dark ? 0.22 : 0.17)
    }
    Row {
        x: Kit.r(10)
        width: url.width - 2 * Kit.r(10)
        height: url.height
        VText {
            id: host
            anchors.verticalCenter: parent.verticalCenter
            text: "vusk.app/"
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
        C.TextField {
            id: field
            objectName: "urlField"
            width: parent.width - host.width
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Workspace URL"
            placeholderText: "Workspace URL"
            placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
            background: Item {}
            padding: 0
            font.family: "Inter"
            font.pixelSize: TextSize.fontSize(13, Env.textScale)
            color: Env.theme.text
            selectByMouse: true
            onTextEdited: url.edited(text)
            onAccepted: url.save()
            onActiveFocusChanged: if (!activeFocus) url.save()
        }
    }
}
