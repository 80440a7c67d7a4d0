import QtQuick
import Vusk.Kit

// A project's colour square.
Rectangle {
    property string projectColor
    property real size: 10
    implicitWidth: Kit.r(size)
    implicitHeight: Kit.r(size)
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(size * 0.25)
    color: Theme.color(projectColor)
}
