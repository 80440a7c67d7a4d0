import QtQuick
import Vusk.Kit

// The surface of a floating card: `cardWidth` points at scale 1.0, the height of its content, the
// modal surface with a hairline border and two shadows of the rail colour. It takes the keyboard.
FocusScope {
    id: card
    property real cardWidth: 288
    default property alias content: column.data
    readonly property bool dark: Env.theme.isDark

    width: Kit.r(cardWidth)
    implicitWidth: width
    implicitHeight: column.implicitHeight
    height: implicitHeight
    Env.foreground: Env.theme.text

    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(20)
        offset: Kit.r(16)
        color: Kit.alpha(Env.theme.rail, card.dark ? 0.5 : 0.16)
    }
    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(3)
        offset: Kit.r(2)
        color: Kit.alpha(Env.theme.rail, card.dark ? 0.3 : 0.06)
    }
    Rectangle {
        id: surface
        objectName: "surface"
        anchors.fill: parent
        radius: Kit.r(12)
        color: Env.theme.modalSurface
    }
    Column {
        id: column
        width: parent.width
    }
    Rectangle {
        objectName: "border"
        anchors.fill: parent
        radius: Kit.r(12)
        color: "transparent"
        border.width: 1
        border.color: Env.theme.hairline
    }
}
