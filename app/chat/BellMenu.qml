import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// The bell: how much of the conversation notifies the person, mute, and leaving a channel. The
// check, the symbol and the texts follow the stored settings; picks only write.
Button {
    id: bell
    objectName: "bellMenu"
    // The header logic, or any object with its bell members (the shell's pictures give a stand-in).
    property var logic
    signal leaveAsked()
    padding: 0
    leftPadding: Kit.r(6)
    rightPadding: Kit.r(6)
    topPadding: Kit.r(4)
    bottomPadding: Kit.r(4)
    hoverEnabled: true
    ToolTip.visible: hovered && !(menu !== null && menu.visible)
    ToolTip.text: logic.bellTooltip
    ToolTip.delay: 600
    Accessible.name: logic.bellLabel
    // The menu is made the first time it opens, with the never shown checkable item whose check
    // column the items without a check mark measure: most channels never open it.
    property PopupMenu menu: null
    property MenuItem checkColumn: null
    onClicked: {
        if (menu === null) {
            checkColumn = checkColumnComponent.createObject(bell)
            menu = menuComponent.createObject(bell)
        }
        menu.open()
    }
    // Items without a check mark start their text where the checkable ones do.
    component Indented: MenuItem {
        leftPadding: bell.checkColumn.leftPadding + bell.checkColumn.indicator.width
                     + bell.checkColumn.spacing
    }
    Component {
        id: checkColumnComponent
        MenuItem { checkable: true; visible: false }
    }

    contentItem: SymbolIcon { name: bell.logic.bellSymbol; size: 12; color: Env.theme.muted }
    background: Rectangle {
        radius: Kit.r(6)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }

    Component {
        id: menuComponent
        PopupMenu {
            objectName: "bellItems"
            y: bell.height
            // As wide as its longest option.
            width: Math.max(implicitWidth, Kit.r(270))
            Indented { text: "Notify me about"; enabled: false }
            Repeater {
                model: [
                    { text: bell.logic.defaultLevelText, level: 0 },
                    { text: "Every message", level: 1 },
                    { text: "Mentions and threads", level: 2 },
                    { text: "Nothing", level: 3 }
                ]
                MenuItem {
                    required property var modelData
                    text: modelData.text
                    checkable: true
                    checked: bell.logic.level === modelData.level
                    onTriggered: {
                        checked = Qt.binding(() => bell.logic.level === modelData.level)
                        bell.logic.pickLevel(modelData.level)
                    }
                }
            }
            MenuSeparator {}
            Indented {
                objectName: "muteItem"
                text: bell.logic.muted ? "Unmute" : "Mute"
                onTriggered: bell.logic.toggleMute()
            }
            MenuSeparator { visible: bell.logic.offersLeave; height: visible ? implicitHeight : 0 }
            Indented {
                objectName: "leaveItem"
                visible: bell.logic.offersLeave
                height: visible ? implicitHeight : 0
                text: "Leave channel…"
                onTriggered: bell.leaveAsked()
            }
        }
    }
}
