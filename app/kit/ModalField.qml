import QtQuick
import Vusk.Kit

// One labelled row of a modal form: the caption, an optional note beside it, then the control.
Column {
    id: field
    property string label
    property string note
    default property alias content: contentItem.data

    spacing: Kit.r(6)
    width: parent ? parent.width : implicitWidth

    Row {
        objectName: "caption"
        spacing: Kit.r(4)
        VText {
            objectName: "label"
            text: field.label
            size: 12
            weight: Kit.semibold
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
        }
        VText {
            objectName: "note"
            visible: field.note.length > 0
            text: field.note
            size: 12
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
    }
    Item {
        id: contentItem
        objectName: "content"
        width: parent.width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
