import QtQuick
import Vusk.Kit

// The started projects' health at a glance: off track, at risk, on track and quiet for a week,
// each beside its dot, and the weekday updates are due on at the far end. `counts` is
// [off track, at risk, on track, no update].
Rectangle {
    id: strip
    objectName: "healthStrip"
    property var counts: [0, 0, 0, 0]
    property string dueText
    readonly property var entries: [
        { dot: Pace.stalledDot, label: "off track" },
        { dot: Pace.slippingDot, label: "at risk" },
        { dot: Pace.steadyDot, label: "on track" },
        { dot: Kit.alpha(Env.theme.muted, 0.68), label: "no update in " + 7 + "+ days" }
    ]
    implicitHeight: row.implicitHeight + 2 * Kit.r(12)
    height: implicitHeight
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.02 : 0.008)
    Accessible.role: Accessible.StaticText
    Accessible.name: entries.map((e, i) => strip.counts[i] + " " + e.label).join(", ") + ", " + dueText

    Row {
        id: row
        x: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(22)
        Repeater {
            model: strip.entries
            delegate: Row {
                required property var modelData
                required property int index
                objectName: "entry" + index
                spacing: Kit.r(8)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(8)
                    height: width
                    radius: width / 2
                    color: modelData.dot
                }
                VText {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(strip.counts[index])
                    textFormat: Text.PlainText
                    size: 13
                    weight: Kit.semibold
                    color: Env.theme.text
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    textFormat: Text.PlainText
                    size: 13
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                }
            }
        }
    }
    VText {
        objectName: "dueText"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(28)
        width: Math.max(0, Math.min(implicitWidth, strip.width - Kit.r(28) - row.width - Kit.r(8) - Kit.r(28)))
        text: strip.dueText
        textFormat: Text.PlainText
        size: 12
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Env.theme.muted
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Kit.r(1)
        color: Kit.alpha(Env.theme.text, (Env.theme.isDark ? 0.14 : 0.09) * 0.7)
    }
}
