import QtQuick
import Vusk.Kit

// The padded column of a modal's fields.
Item {
    id: body
    property real inset: Kit.r(24)
    property real top: 0
    property real bottom: 0
    property alias spacing: column.spacing
    default property alias content: column.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: column.implicitWidth + 2 * inset
    implicitHeight: column.implicitHeight + top + bottom
    height: implicitHeight

    Column {
        id: column
        x: body.inset
        y: body.top
        width: body.width - 2 * body.inset
    }
}
