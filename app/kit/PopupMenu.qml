import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A menu drawn from the theme as the pickers' lists are: a rounded surface with a hairline. Its
// rows, checks and dividers take their colours from the menu's palette, so plain items follow
// the theme too.
C.Menu {
    id: menu
    readonly property bool dark: Env.theme.isDark
    padding: Kit.r(4)
    palette.window: Env.theme.modalSurface
    palette.windowText: Env.theme.text
    palette.light: Kit.alpha(Env.theme.text, dark ? 0.08 : 0.05)
    palette.midlight: Kit.alpha(Env.theme.text, dark ? 0.12 : 0.08)
    palette.mid: Kit.alpha(Env.theme.text, dark ? 0.14 : 0.09)
    palette.dark: Kit.alpha(Env.theme.text, dark ? 0.14 : 0.09)
    background: Rectangle {
        implicitWidth: Kit.r(200)
        radius: Kit.r(7)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, menu.dark ? 0.14 : 0.09)
    }
}
