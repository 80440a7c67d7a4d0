import QtQuick
import Vusk.Kit

// A person's or an item's name inside a history line, a little emphasised; it takes the line's
// size.
VText {
    property string name
    text: name
    weight: Kit.medium
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
    maximumLineCount: 1
}
