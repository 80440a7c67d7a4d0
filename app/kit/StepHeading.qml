import QtQuick
import Vusk.Kit

// A step's heading: an optional caption, the title and the explanation.
Column {
    property string label
    property string title
    property string subtitle
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(8)
    VText {
        objectName: "label"
        visible: parent.label.length > 0
        text: parent.label.toUpperCase()
        size: 11
        weight: Kit.semibold
        font.letterSpacing: 0.66
        color: Env.theme.muted
    }
    VText {
        objectName: "title"
        width: parent.width
        text: parent.title
        size: 24
        weight: Kit.semibold
        font.letterSpacing: -0.24
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    VText {
        id: subtitleText
        objectName: "subtitle"
        width: parent.width
        text: parent.subtitle
        size: 14
        color: Env.theme.muted
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: metrics.height + Kit.r(20) - Kit.r(17)
        FontMetrics { id: metrics; font: subtitleText.font }
    }
}
