import QtQuick
import Vusk.Kit

// One day of a month grid, fed by the grid model's roles. A hidden neighbouring day keeps its
// place and reacts to nothing.
Item {
    id: cell
    required property string day
    required property int number
    required property bool shown
    required property bool selected
    required property int band
    required property bool cursor
    required property bool today
    required property int tone
    required property string label
    readonly property bool hovering: area.containsMouse
    readonly property bool dark: Env.theme.isDark
    // By the model's tone: selected, outside, today, past, weekend, normal.
    readonly property color numberColor: [Env.theme.onAccent, Kit.alpha(Env.theme.muted, 0.42),
        Env.theme.accent, Kit.alpha(Env.theme.muted, 0.68), Env.theme.muted, Env.theme.text][tone]
    signal pick(string day)
    signal hover(string day)

    width: Kit.r(36)
    height: Kit.r(32)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selected: selected
    Accessible.ignored: !shown

    Row {
        // The band: the left half when the range ends here or runs through, the right half when
        // it starts here or runs through (band: none, leading, trailing, full).
        visible: cell.shown
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            objectName: "bandLeft"
            width: cell.width / 2
            height: Kit.r(28)
            color: Kit.alpha(Env.theme.accent, cell.dark ? 0.24 : 0.12)
            opacity: cell.band === 1 || cell.band === 3 ? 1 : 0
        }
        Rectangle {
            objectName: "bandRight"
            width: cell.width / 2
            height: Kit.r(28)
            color: Kit.alpha(Env.theme.accent, cell.dark ? 0.24 : 0.12)
            opacity: cell.band === 2 || cell.band === 3 ? 1 : 0
        }
    }
    Rectangle {
        objectName: "circle"
        visible: cell.shown
        anchors.centerIn: parent
        width: Kit.r(28)
        height: Kit.r(28)
        radius: width / 2
        color: cell.selected ? Env.theme.accent
                             : cell.hovering || cell.cursor ? Env.theme.faint : "transparent"
        border.width: 1
        border.color: cell.today && !cell.selected ? Env.theme.accent : "transparent"
    }
    VText {
        objectName: "number"
        visible: cell.shown
        anchors.centerIn: parent
        text: cell.number
        size: 13
        weight: cell.selected || cell.today ? Kit.semibold : Kit.regular
        color: cell.numberColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: cell.shown
        hoverEnabled: true
        onClicked: cell.pick(cell.day)
        onEntered: cell.hover(cell.day)
    }
}
