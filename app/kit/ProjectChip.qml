import QtQuick
import Vusk.Kit

// A project's colour square and name; 11 points and less is the dimmed form.
Row {
    id: chip
    property var project
    property real size: 12
    spacing: Kit.r(6)
    ProjectSquare {
        anchors.verticalCenter: parent.verticalCenter
        projectColor: chip.project ? chip.project.color : ""
        size: chip.size - 3
    }
    VText {
        anchors.verticalCenter: parent.verticalCenter
        text: chip.project ? chip.project.name : ""
        size: chip.size
        color: chip.size > 11 ? Env.theme.text : Kit.alpha(Env.theme.text, 0.8)
        maximumLineCount: 1
    }
}
