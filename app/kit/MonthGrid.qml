import QtQuick
import Vusk.Kit

// A month: the title between its arrows, the weekday row and six weeks of day cells from `model`
// (a MonthGridModel). `nav`: 0 both arrows, 1 only the previous, 2 only the next. Presses and the
// pointer go out through the signals; `hover` gets an empty text when the pointer leaves the days.
Column {
    id: grid
    property MonthGridModel model
    property int nav: 0
    signal move(int months)
    signal pick(string day)
    signal hover(string day)

    width: Kit.r(252)
    spacing: Kit.r(4)

    Item {
        width: parent.width
        height: Kit.r(28)
        NavArrow {
            objectName: "previousArrow"
            visible: grid.nav !== 2
            anchors.verticalCenter: parent.verticalCenter
            glyph: "left"
            help: "Previous month"
            onAction: grid.move(-1)
        }
        VText {
            objectName: "title"
            anchors.centerIn: parent
            text: grid.model ? grid.model.title : ""
            size: 13
            weight: Kit.semibold
        }
        NavArrow {
            objectName: "nextArrow"
            visible: grid.nav !== 1
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            glyph: "right"
            help: "Next month"
            onAction: grid.move(1)
        }
    }
    Grid {
        objectName: "days"
        columns: 7
        Repeater {
            model: ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"]
            Item {
                required property string modelData
                width: Kit.r(36)
                height: Kit.r(24)
                VText {
                    anchors.centerIn: parent
                    text: parent.modelData
                    size: 11
                    weight: Kit.semibold
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
        }
        Repeater {
            objectName: "cells"
            model: grid.model
            DayCell {
                onPick: (day) => grid.pick(day)
                onHover: (day) => grid.hover(day)
            }
        }
        HoverHandler {
            onHoveredChanged: if (!hovered) grid.hover("")
        }
    }
}
