import QtQuick
import Vusk.Kit

// The card that sets or clears one day: typed words, quick choices, a month grid. It reports the
// chosen day text through `pick` (an empty text clears) and then closes its popover.
PopoverCard {
    id: picker
    property string current
    property string label
    property var quick: []
    property bool canClear: false
    property string typed
    readonly property alias logic: logic
    signal pick(string day)

    cardWidth: 288

    SingleDatePickerLogic {
        id: logic
        current: picker.current
        canClear: picker.canClear
        quickTitles: picker.quick
        onPicked: (day) => picker.pick(day)
        onCloseRequested: picker.Env.closeFloating()
    }
    Component.onCompleted: {
        logic.show(typed)
        input.forceActiveFocus()
    }

    Column {
        objectName: "inputSection"
        width: parent.width
        topPadding: Kit.r(10)
        bottomPadding: Kit.r(8)
        leftPadding: Kit.r(10)
        rightPadding: Kit.r(10)
        spacing: Kit.r(6)

        PickerBox {
            width: parent.width - parent.leftPadding - parent.rightPadding
            active: true
            PickerIcon { glyph: "calendar"; size: 15; anchors.verticalCenter: parent.verticalCenter }
            Item {
                width: parent.width - Kit.r(15) - parent.spacing
                height: input.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                TextInput {
                    id: input
                    objectName: "input"
                    width: parent.width
                    focus: true
                    clip: true
                    text: logic.text
                    onTextEdited: logic.text = text
                    font: picker.Env.font
                    color: Env.theme.text
                    selectByMouse: true
                    selectionColor: Kit.alpha(Env.theme.accent, 0.3)
                    Accessible.name: picker.label
                    Keys.priority: Keys.BeforeItem
                    Keys.onPressed: (event) => event.accepted = logic.keys(event.key)
                    onAccepted: logic.submit()
                }
                VText {
                    objectName: "prompt"
                    visible: input.text.length === 0
                    text: "Try: tomorrow, next fri, in 2 weeks"
                    color: Kit.alpha(Env.theme.muted, 0.68)
                    elide: Text.ElideRight
                    width: parent.width
                }
            }
        }
        Item {
            objectName: "suggestion"
            visible: logic.hasMatch
            width: parent.width - parent.leftPadding - parent.rightPadding
            height: Kit.r(32)
            Accessible.role: Accessible.Button
            Accessible.name: logic.matchLong
            Rectangle {
                anchors.fill: parent
                radius: Kit.r(7)
                color: Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.24 : 0.12)
            }
            Row {
                x: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                VText { objectName: "matchLong"; text: logic.matchLong; weight: Kit.semibold; color: Env.theme.accentInk }
                VText { objectName: "matchRelative"; text: logic.matchRelative; color: Kit.alpha(Env.theme.accentInk, 0.78) }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                width: cap.implicitWidth + 2 * Kit.r(5)
                height: cap.implicitHeight + 2 * Kit.r(1)
                radius: Kit.r(4)
                color: Env.theme.modalSurface
                VText { id: cap; anchors.centerIn: parent; text: "\u21B5"; size: 11; weight: Kit.semibold; color: Env.theme.accent }
            }
            MouseArea { anchors.fill: parent; onClicked: logic.submit() }
        }
    }
    Column {
        objectName: "quickSection"
        visible: quickRows.count > 0
        width: parent.width
        leftPadding: Kit.r(6)
        rightPadding: Kit.r(6)
        bottomPadding: Kit.r(6)
        Repeater {
            id: quickRows
            model: logic.quickRows
            QuickRow {
                required property var modelData
                required property int index
                objectName: "quickRow" + index
                width: picker.width - 2 * Kit.r(6)
                PickerIcon { glyph: modelData.icon; size: 15; anchors.verticalCenter: parent.verticalCenter }
                VText { text: modelData.title; anchors.verticalCenter: parent.verticalCenter }
                trailing: VText { text: modelData.day; color: Env.theme.muted }
                onAction: logic.commitQuick(index)
            }
        }
    }
    Item {
        objectName: "gridSection"
        width: parent.width
        height: monthGrid.height + Kit.r(8) + Kit.r(10)
        Rectangle {
            width: parent.width
            height: 1
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
        }
        MonthGrid {
            id: monthGrid
            x: Math.round((parent.width - width) / 2)
            y: Kit.r(8)
            model: logic.grid
            onMove: (months) => logic.move(months)
            onPick: (day) => logic.commitText(day)
        }
    }
    PickerFooter {
        clear: logic.showsClear ? "Clear" : ""
        hint: "Esc to close"
        onCleared: logic.clear()
    }
}
