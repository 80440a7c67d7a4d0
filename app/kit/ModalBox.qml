import QtQuick
import Vusk.Kit

// The framed input area of modal forms: the fill, a 1-point border (accent while `focused`) and a
// focus ring that is always laid out, so focus moves nothing. `height` and `padding` come scaled.
Item {
    id: box
    property real padding: Kit.r(12)
    property bool focused: false
    default property alias content: row.data
    // The content row's gap, which the content reads as its parent's.
    readonly property real spacing: Kit.r(6)

    implicitHeight: Kit.r(36)
    implicitWidth: row.implicitWidth + 2 * padding
    width: parent ? parent.width : implicitWidth

    Rectangle {
        objectName: "ring"
        anchors.fill: parent
        anchors.margins: -3
        radius: Kit.r(8) + 3
        color: "transparent"
        border.width: 3
        border.color: Kit.alpha(Env.theme.accent, box.focused ? 0.15 : 0)
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: box.focused ? Env.theme.accent : Env.theme.inputLine
    }
    Row {
        id: row
        x: box.padding
        width: box.width - 2 * box.padding
        anchors.verticalCenter: parent.verticalCenter
        spacing: box.spacing
    }
}
