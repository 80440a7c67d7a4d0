import QtQuick
import Vusk.Kit

// The hairline that opens a section of the event card.
Rectangle {
    width: parent ? parent.width : 0
    height: Kit.r(1)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
}
