import QtQuick
import Vusk.Kit

// While a workspace theme is previewed: what is shown, that only this person sees it, and the
// two ways out.
Item {
    id: bar
    property var face
    width: parent ? parent.width : 0
    height: plate.height + Kit.r(22) - Kit.r(10)

    Rectangle {
        id: plate
        objectName: "applyBar"
        y: -Kit.r(10)
        width: bar.width
        height: Math.max(texts.height, apply.height) + 2 * Kit.r(10)
        radius: Kit.r(10)
        color: Kit.alpha(Env.theme.accent, 0.08)
        border.width: 1
        border.color: Kit.alpha(Env.theme.accent, 0.35)

        SymbolIcon {
            id: eye
            x: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            name: "eye"
            size: 12
            color: Env.theme.accent
        }
        Column {
            id: texts
            x: eye.x + eye.width + Kit.r(10)
            anchors.verticalCenter: parent.verticalCenter
            width: buttons.x - x - Kit.r(8)
            spacing: Kit.r(1)
            VText {
                objectName: "barLabel"
                width: texts.width
                text: "Previewing " + bar.face.barLabel
                weight: Kit.medium
                elide: Text.ElideRight
            }
            VText {
                width: texts.width
                text: "Only you see it. Apply to change the theme for everyone in " + bar.face.workspaceName + "."
                size: 12
                color: Env.theme.muted
                wrapMode: Text.Wrap
            }
        }
        Row {
            id: buttons
            x: plate.width - width - Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(10)
            SettingsButton {
                objectName: "discard"
                anchors.verticalCenter: parent.verticalCenter
                text: "Discard"
                onClicked: bar.face.discard()
            }
            ModalButton {
                id: apply
                objectName: "applyToEveryone"
                anchors.verticalCenter: parent.verticalCenter
                text: "Apply to everyone"
                kind: "primary"
                onClicked: bar.face.applyToEveryone()
            }
        }
    }
}
