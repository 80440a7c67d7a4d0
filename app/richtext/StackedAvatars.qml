import QtQuick
import Vusk.Kit

// A few people's avatars overlapping in a row, each later one over the one before and cut out
// from it by a thin ring of the window colour; only the first three are shown, uncounted.
Row {
    id: stack
    property var names: []
    property real size: 20
    readonly property int ring: Kit.r(1.5)

    spacing: Kit.r(-4)
    Repeater {
        model: stack.names.slice(0, 3)
        delegate: Item {
            required property string modelData
            width: avatar.width
            height: avatar.height
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            Rectangle {
                objectName: "ring"
                anchors.fill: parent
                anchors.margins: -stack.ring
                radius: Kit.r(stack.size * 0.26 + 1.5)
                color: Env.theme.window
            }
            Avatar {
                id: avatar
                name: modelData
                size: stack.size
            }
        }
    }
}
