import QtQuick
import QtQuick.Controls
import Vusk.Inbox

// The hover help of a history's lines: the chip's under the pointer, or the full time of the age
// under it, made only while the pointer is on one.
Loader {
    id: help
    property EventLines lines
    active: lines !== null && lines.help.length > 0
    x: lines ? lines.helpBox.x : 0
    y: lines ? lines.helpBox.y : 0
    width: lines ? lines.helpBox.width : 0
    height: lines ? lines.helpBox.height : 0
    sourceComponent: Component {
        Item {
            ToolTip.delay: 600
            ToolTip.text: help.lines.help
            ToolTip.visible: true
        }
    }
}
