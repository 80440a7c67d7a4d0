import QtQuick
import Vusk.Kit

// The card of an in-window modal at a width already scaled: the modal surface, rounded, with two
// shadows of the rail colour; it narrows only when its parent offers less.
Item {
    id: card
    property real cardWidth: Kit.r(560)
    default property alias content: column.data

    // A new width animates; the card's first layout, as its parent gets its width, does not.
    property real shownWidth: cardWidth
    width: parent ? Math.max(0, Math.min(shownWidth, parent.width)) : shownWidth
    implicitWidth: cardWidth
    implicitHeight: column.implicitHeight
    height: column.implicitHeight
    Env.foreground: Env.theme.text
    Env.fontSize: 13

    Behavior on shownWidth {
        NumberAnimation { duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: 32
        offset: 24
        color: Kit.alpha(Env.theme.rail, 0.32)
    }
    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: 4
        offset: 2
        color: Kit.alpha(Env.theme.rail, 0.10)
    }
    Rectangle {
        id: surface
        objectName: "surface"
        anchors.fill: parent
        radius: Kit.r(14)
        color: Env.theme.modalSurface
    }
    Column {
        id: column
        width: parent.width
    }
}
