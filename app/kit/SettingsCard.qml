import QtQuick
import Vusk.Kit

// One row of a settings card: the hairline above it unless it is the card's first row, then its
// content.
Column {
    id: item
    default property alias content: body.data
    property alias body: body
    width: parent ? parent.width : implicitWidth

    Rectangle {
        objectName: "divider"
        visible: !item.Positioner.isFirstItem
        width: item.width
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    }
    Item {
        id: body
        width: item.width
        height: childrenRect.height
    }
}
