import QtQuick
import Vusk.Kit

// The framed input box of the pickers: `boxHeight` points at scale 1.0, full width, the content in
// a row from the leading edge; an accent border and halo while `active`, the halo always laid out.
Item {
    id: box
    property bool active: false
    property real boxHeight: 34
    default property alias content: row.data
    // The content row's gap, which the content reads as its parent's.
    readonly property real spacing: Kit.r(8)
    signal clicked()

    implicitHeight: Kit.r(boxHeight)
    implicitWidth: row.implicitWidth + 2 * Kit.r(10)
    height: implicitHeight

    AccentHalo {
        active: box.active
        cornerRadius: Kit.r(8)
    }
    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        radius: Kit.r(8)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: box.active ? Env.theme.accent : Env.theme.hairline
    }
    MouseArea {
        anchors.fill: parent
        onClicked: box.clicked()
    }
    Row {
        id: row
        x: Kit.r(10)
        width: box.width - 2 * Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: box.spacing
    }
}
