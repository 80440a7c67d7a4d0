import QtQuick
import Vusk.Kit

// A thin separator of modals, as wide as offered.
Rectangle {
    implicitHeight: Kit.r(1)
    height: Kit.r(1)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.06)
}
