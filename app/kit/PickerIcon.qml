import QtQuick
import Vusk.Kit

// A tinted line glyph of the pickers: muted unless given a colour.
LineGlyph {
    weight: 1.8
    color: Env.theme.muted
}
