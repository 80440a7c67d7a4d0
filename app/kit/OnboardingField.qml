import QtQuick
import Vusk.Kit

// A labelled block: the label, the control, an optional hint under it.
Column {
    id: block
    property string label
    property string hint
    default property alias content: holder.data
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(6)
    VText {
        objectName: "label"
        text: block.label
        size: 12
        weight: Kit.semibold
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.75 : 0.78)
    }
    Item {
        id: holder
        width: parent.width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
    VText {
        objectName: "hint"
        visible: block.hint.length > 0
        width: parent.width
        text: block.hint
        size: 12
        color: Env.theme.muted
        wrapMode: Text.Wrap
    }
}
