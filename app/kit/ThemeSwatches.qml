import QtQuick
import Vusk.Kit

// The rail, sidebar and accent colours of a theme with their hex texts, in three equal shares.
Item {
    id: swatches
    property var t
    width: parent ? parent.width : implicitWidth
    implicitHeight: Kit.r(22) + 2 * Kit.r(14)
    Row {
        x: Kit.r(16)
        y: Kit.r(14)
        Repeater {
            model: [{ label: "Rail", color: swatches.t.rail }, { label: "Sidebar", color: swatches.t.sidebar },
                    { label: "Accent", color: swatches.t.accent }]
            delegate: Row {
                required property var modelData
                width: (swatches.width - 2 * Kit.r(16)) / 3
                spacing: Kit.r(10)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(22)
                    height: Kit.r(22)
                    radius: Kit.r(5)
                    color: modelData.color
                    border.width: 1
                    border.color: Kit.alpha(Env.theme.text, 0.1)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(1)
                    VText { text: modelData.label; weight: Kit.medium }
                    Text {
                        objectName: "hex." + modelData.label
                        textFormat: Text.PlainText
                        text: Theme.hex(modelData.color)
                        font.family: "monospace"
                        font.pixelSize: TextSize.fontSize(11.5, Env.textScale)
                        color: Env.theme.muted
                    }
                }
            }
        }
    }
}
