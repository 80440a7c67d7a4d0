import QtQuick
import Vusk.Kit

// A rounded card of rows; the rows bring their own padding.
Rectangle {
    default property alias rows: column.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight
    radius: Kit.r(10)
    color: Env.theme.surface
    border.width: 1
    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
    Column {
        id: column
        width: parent.width
        spacing: 0
    }
}
