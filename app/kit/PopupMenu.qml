import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A menu drawn from the theme as the pickers' lists are: a rounded surface with a hairline. Its
// rows, checks and dividers take their colours from the menu's palette, so plain items follow
// the theme too. The menu itself is no item of the window: it reads the theme through its
// surface, which stands in the window's overlay.
C.Menu {
    id: menu
    readonly property var theme: surface.Env.theme
    readonly property bool dark: theme.isDark
    padding: Kit.r(4)
    // The rows take the menu's font: the window's own, grown by the text scale as the kit's text is.
    font: TextSize.windowFont(surface.Env.textScale)
    palette.window: theme.modalSurface
    palette.windowText: theme.text
    palette.disabled.windowText: Kit.alpha(theme.text, 0.35)
    palette.light: Kit.alpha(theme.text, dark ? 0.08 : 0.05)
    palette.midlight: Kit.alpha(theme.text, dark ? 0.12 : 0.08)
    palette.mid: Kit.alpha(theme.text, dark ? 0.14 : 0.09)
    palette.dark: Kit.alpha(theme.text, dark ? 0.14 : 0.09)
    // Rows keep the palette of the moment they were made (a menu's rows do not follow its later
    // changes), so each row takes the menu's colours as the menu opens; a row with `ownInk`
    // keeps its own text colour (a destructive one's red).
    onAboutToShow: {
        for (let i = 0; i < count; ++i) {
            const row = itemAt(i)
            if (!row || !row.palette) continue
            row.palette.window = palette.window
            if (!row.ownInk) {
                row.palette.windowText = palette.windowText
                row.palette.disabled.windowText = palette.disabled.windowText
            }
            row.palette.light = palette.light
            row.palette.midlight = palette.midlight
            row.palette.mid = palette.mid
            row.palette.dark = palette.dark
        }
    }
    background: surface
    // The surface, held here: an item declared in a menu would be one of its entries.
    readonly property Rectangle surfaceItem: Rectangle {
        id: surface
        implicitWidth: Kit.r(200)
        radius: Kit.r(7)
        color: menu.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(menu.theme.text, menu.dark ? 0.14 : 0.09)
    }
}
