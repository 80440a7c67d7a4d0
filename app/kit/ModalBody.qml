import QtQuick
import Vusk.Kit

// The padded column of a modal's fields: `inset` on both sides, `topPadding` above and
// `bottomPadding` below (Item already has `top` and `bottom`).
Item {
    id: body
    property real inset: Kit.r(24)
    property real topPadding: 0
    property real bottomPadding: 0
    property alias spacing: column.spacing
    default property alias content: column.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: column.implicitWidth + 2 * inset
    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    height: implicitHeight

    Column {
        id: column
        x: body.inset
        y: body.topPadding
        width: body.width - 2 * body.inset
    }
}
