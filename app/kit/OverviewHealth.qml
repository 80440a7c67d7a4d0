import QtQuick
import Vusk.Kit

// A project row's health: the health chip, the no-update chip of a quiet in-progress project, or
// a dash. `health` is 0 for none.
Item {
    id: cell
    property int health: 0
    property bool stale: false
    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Loader {
        id: loader
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: cell.health > 0 ? chip : cell.stale ? quiet : dash
    }
    Component { id: chip; HealthChip { health: cell.health } }
    Component { id: quiet; NoUpdateChip {} }
    Component {
        id: dash
        VText {
            objectName: "placeholder"
            text: "–"
            textFormat: Text.PlainText
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
    }
}
