import QtQuick
import Vusk.Kit

// Text in the kit's font: "Inter" at round(size x text scale) pixels.
Text {
    property real size: Env.fontSize
    property int weight: Env.fontWeight
    textFormat: Text.PlainText
    font.family: "Inter"
    font.pixelSize: Math.max(1, TextSize.fontSize(size, Env.textScale))
    font.weight: weight
    color: Env.foreground
}
