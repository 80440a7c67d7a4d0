import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The footer button of modals: kind "primary", "secondary" or "danger". Children after the text
// (a shortcut badge) go into `extra`.
T.Button {
    id: control
    property string kind: "secondary"
    default property alias extra: extraRow.data
    readonly property bool primary: kind === "primary"
    readonly property bool danger: kind === "danger"

    leftPadding: Kit.r(14)
    rightPadding: primary ? Kit.r(12) : Kit.r(14)
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Kit.r(32)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    opacity: enabled ? 1 : 0.45
    Env.foreground: primary ? Env.theme.onAccent : danger ? "#FFFFFF" : Env.theme.text

    contentItem: labelRow
    Row {
        id: labelRow
        spacing: Kit.r(8)
        VText {
            objectName: "label"
            text: control.text
            size: 13
            weight: control.kind === "secondary" ? Kit.medium : Kit.semibold
            anchors.verticalCenter: parent.verticalCenter
        }
        Row {
            id: extraRow
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Item {
        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            radius: Kit.r(8)
            opacity: control.down ? 0.85 : 1
            color: control.primary ? Env.theme.accent
                 : control.danger ? Signal.danger : Env.theme.modalSurface
        }
        Rectangle {
            objectName: "border"
            anchors.fill: parent
            visible: control.kind === "secondary"
            radius: Kit.r(8)
            color: "transparent"
            border.width: 1
            border.color: Env.theme.hairline
        }
    }
}
