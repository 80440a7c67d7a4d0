import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Docs

// The header while versions are browsed: back to the live page (Escape too), the version shown,
// the changes switch and the restore button.
Rectangle {
    id: header
    objectName: "historyHeader"
    required property DocHistory history
    property var picked: null  // the selected version's row, if listed
    signal back()
    signal restore()
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    color: Env.theme.window
    Env.fontSize: 14
    height: Math.max(Math.ceil(Env.textScale * 13 * 1.25 + 12), Kit.r(28)) + Kit.r(24) + 1

    Row {
        id: leading
        x: Kit.r(24)
        y: Kit.r(12)
        height: parent.height - Kit.r(24) - 1
        spacing: Kit.r(10)
        HoverButton {
            objectName: "backToPage"
            height: Kit.r(28)
            leftPadding: Kit.r(6)
            rightPadding: Kit.r(6)
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Row {
                spacing: Kit.r(4)
                SymbolIcon { name: "chevron.left"; size: 11; anchors.verticalCenter: parent.verticalCenter }
                VText { text: "Back to page"; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: header.back()
        }
        Rectangle { width: 1; height: Kit.r(18); color: header.line; anchors.verticalCenter: parent.verticalCenter }
        Row {
            id: pickedVersion
            objectName: "pickedVersion"
            visible: header.picked !== null
            spacing: Kit.r(6)
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon { name: "clock.arrow.circlepath"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
            VText {
                text: header.picked ? header.picked.stamp : ""
                textFormat: Text.PlainText
                weight: Kit.semibold
            }
            // Cut short before the switch when the header is narrow.
            VText {
                objectName: "comparedText"
                visible: header.history.showChanges && header.picked !== null && !header.picked.last
                width: Math.max(0, Math.min(implicitWidth,
                                            trailing.x - Kit.r(12) - leading.x - pickedVersion.x - x))
                elide: Text.ElideRight
                text: "compared with the version before"
                color: Env.theme.muted
            }
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(24)
        y: Kit.r(12)
        height: parent.height - Kit.r(24) - 1
        spacing: Kit.r(10)
        ModalSwitch {
            objectName: "showChanges"
            text: "Show changes"
            Env.foreground: Kit.alpha(Env.theme.text, 0.8)
            checked: header.history.showChanges
            onToggled: header.history.showChanges = checked
            anchors.verticalCenter: parent.verticalCenter
        }
        PrimaryButton {
            objectName: "restoreVersion"
            text: "Restore this version"
            enabled: header.picked !== null && !header.history.pickedIsCurrent
            C.ToolTip.text: header.history.pickedIsCurrent ? "This is the page as it is now"
                                                           : "Make the page like this again, as a new version"
            C.ToolTip.visible: hovered
            anchors.verticalCenter: parent.verticalCenter
            onClicked: header.restore()
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: header.line }
}
