import QtQuick
import Vusk.Kit

// The card that sets a start and a target day: two fields, the preset column and two months on
// which a range is picked with two clicks. Nothing is reported until "Set dates" (or Return
// without a keyboard cursor), which hands both day texts (empty for no day) to `datesSet`.
PopoverCard {
    id: picker
    property string start
    property string target
    property int editing: 0  // 0 the start, 1 the target
    readonly property alias logic: logic
    signal datesSet(string start, string target)

    cardWidth: 724
    focus: true
    Keys.onPressed: (event) => {
        if (logic.keys(event.key)) {
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            logic.setDates()
            event.accepted = true
        }
    }

    RangeDatePickerLogic {
        id: logic
        onDatesSet: (start, target) => picker.datesSet(start, target)
        onCloseRequested: picker.Env.closeFloating()
    }
    Component.onCompleted: {
        logic.show(start, target, editing)
        picker.forceActiveFocus()
    }

    Item {
        objectName: "header"
        width: parent.width
        height: headerRow.height + 2 * Kit.r(12)
        Row {
            id: headerRow
            x: Kit.r(14)
            y: Kit.r(12)
            width: parent.width - 2 * Kit.r(14)
            spacing: Kit.r(10)
            readonly property real fieldWidth: (width - 2 * spacing - Kit.r(16) - lengthText.width) / 2 - spacing / 2

            Column {
                objectName: "startField"
                width: headerRow.fieldWidth
                spacing: Kit.r(4)
                VText { text: "Start"; size: 11; weight: Kit.semibold; color: Env.theme.muted }
                PickerBox {
                    width: parent.width
                    active: logic.end === 0
                    onClicked: logic.end = 0
                    PickerIcon { glyph: "calendar"; size: 15; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        objectName: "startText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: logic.startText
                        weight: logic.hasStart ? Kit.medium : Kit.regular
                        color: logic.hasStart ? Env.theme.text : Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
            }
            PickerIcon {
                glyph: "arrow"
                size: 16
                color: Kit.alpha(Env.theme.muted, 0.68)
                y: headerRow.height - height - Kit.r(9)
            }
            Column {
                objectName: "targetField"
                width: headerRow.fieldWidth
                spacing: Kit.r(4)
                VText { text: "Target"; size: 11; weight: Kit.semibold; color: Env.theme.muted }
                PickerBox {
                    width: parent.width
                    active: logic.end === 1
                    onClicked: logic.end = 1
                    PickerIcon { glyph: "flag"; size: 15; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        objectName: "targetText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: logic.targetText
                        weight: logic.hasTarget ? Kit.medium : Kit.regular
                        color: logic.hasTarget ? Env.theme.text : Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
            }
            VText {
                id: lengthText
                objectName: "lengthText"
                leftPadding: Kit.r(6)
                y: headerRow.height - height - Kit.r(9)
                text: logic.lengthText
                color: Env.theme.muted
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
        }
    }
    Row {
        objectName: "body"
        width: parent.width
        Item {
            width: Kit.r(152)
            height: Math.max(presets.implicitHeight, grids.height)
            Column {
                id: presets
                objectName: "presets"
                width: parent.width
                topPadding: Kit.r(8)
                bottomPadding: Kit.r(8)
                leftPadding: Kit.r(6)
                rightPadding: Kit.r(6)
                Repeater {
                    model: logic.presetRows()
                    QuickRow {
                        id: presetRow
                        objectName: "preset" + index
                        required property var modelData
                        required property int index
                        width: presets.width - 2 * Kit.r(6)
                        // Read again whenever the working range changes.
                        selected: (logic.startText, logic.targetText, logic.presetSelected(index))
                        VText {
                            leftPadding: Kit.r(2)
                            anchors.verticalCenter: parent.verticalCenter
                            text: presetRow.modelData.title
                            weight: presetRow.selected ? Kit.semibold : Kit.regular
                            color: presetRow.selected ? Env.theme.accentInk : Env.theme.text
                        }
                        onAction: logic.choosePreset(index)
                    }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
            }
        }
        Row {
            id: grids
            topPadding: Kit.r(10)
            bottomPadding: Kit.r(12)
            leftPadding: Kit.r(18)
            rightPadding: Kit.r(18)
            spacing: Kit.r(20)
            MonthGrid {
                objectName: "leftGrid"
                model: logic.left
                nav: 1
                onMove: (months) => logic.move(months)
                onPick: (day) => logic.chooseText(day)
                onHover: (day) => logic.hoverText(day)
            }
            MonthGrid {
                objectName: "rightGrid"
                model: logic.right
                nav: 2
                onMove: (months) => logic.move(months)
                onPick: (day) => logic.chooseText(day)
                onHover: (day) => logic.hoverText(day)
            }
        }
    }
    PickerFooter {
        clear: "Clear dates"
        hint: "Click a start, then a target"
        onCleared: logic.clearDates()
        PickerButton {
            objectName: "setDates"
            text: "Set dates"
            onClicked: logic.setDates()
        }
    }
}
