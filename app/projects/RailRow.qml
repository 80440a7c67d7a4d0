import QtQuick
import Vusk.Kit

// One property of the rail: its name in an 88-point column, then its value.
Item {
    id: row
    property string name
    property Component value

    width: parent ? parent.width : 0
    implicitHeight: Math.max(Kit.r(30), loader.height)
    height: implicitHeight
    Env.fontSize: 13

    VText {
        objectName: "rowName"
        anchors.verticalCenter: parent.verticalCenter
        width: Kit.r(88)
        text: row.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Env.theme.muted
    }
    Loader {
        id: loader
        x: Kit.r(88)
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.value
    }
}
