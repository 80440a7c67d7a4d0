import QtQuick
import Vusk.Kit

// The hairline between two rows of a card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.065)
}
