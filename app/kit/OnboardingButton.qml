import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// The button of the onboarding screens in one of four kinds: "primary", "secondary", "ghost"
// or "black". At least `minHeight` points high (scaled); `fullWidth` stretches it; disabled, the
// whole button is drawn at half opacity.
T.Button {
    id: control
    property string kind: "primary"
    property real minHeight: 36
    property bool fullWidth: false
    property real size: 13
    // Drawn before the title: a spinner, a symbol, a mark.
    property Component leading
    property Component trailing
    property color textColor: kind === "primary" ? Env.theme.onAccent
                            : kind === "black" ? "white"
                            : kind === "ghost" ? Env.theme.muted : Env.theme.text

    leftPadding: Kit.r(14)
    rightPadding: Kit.r(14)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Kit.r(minHeight), implicitContentHeight)
    width: fullWidth && parent ? parent.width : implicitWidth
    opacity: enabled ? 1 : 0.5
    focusPolicy: Qt.NoFocus

    contentItem: content
    Item {
        id: content
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Kit.r(8)
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: control.leading
                active: control.leading !== null
                visible: active
            }
            VText {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                size: control.size
                weight: control.kind === "primary" || control.kind === "black" ? Kit.semibold : Kit.medium
                color: control.textColor
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: control.trailing
                active: control.trailing !== null
                visible: active
            }
        }
    }
    background: Item {
        Rectangle {
            objectName: "pressedGround"
            anchors.fill: parent
            radius: Kit.r(8)
            visible: control.kind === "ghost" && control.down
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
        }
        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            radius: Kit.r(8)
            readonly property color base: control.kind === "primary" ? Env.theme.accent
                                        : control.kind === "black" ? "black"
                                        : control.kind === "secondary" ? Env.theme.surface : "transparent"
            color: Kit.alpha(base, base.a * (control.down ? 0.85 : 1))
            border.width: control.kind === "secondary" ? 1 : 0
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
        }
    }
}
