import QtQuick
import Vusk.Kit

// The status group choice: one equal segment per group ({kind, title}), the chosen one tinted.
// Disabled, it shows the group and ignores clicks.
Item {
    id: segments
    property var options: []
    property int selection
    signal picked(int kind)
    readonly property bool dark: Env.theme.isDark
    width: parent ? parent.width : implicitWidth
    implicitHeight: Kit.r(30)

    Rectangle {
        id: clipShape
        anchors.fill: parent
        radius: Kit.r(8)
        color: "transparent"
        clip: true
        Row {
            anchors.fill: parent
            Repeater {
                model: segments.options
                delegate: Rectangle {
                    id: segment
                    required property var modelData
                    readonly property bool selected: modelData.kind === segments.selection
                    objectName: "segment." + modelData.title
                    width: segments.width / Math.max(1, segments.options.length)
                    height: segments.height
                    color: selected ? Kit.alpha(Env.theme.accent, 0.1) : "transparent"
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.title
                    Accessible.checked: selected
                    VText {
                        anchors.centerIn: parent
                        text: segment.modelData.title
                        size: 12
                        weight: segment.selected ? Kit.semibold : Kit.regular
                        color: segment.selected ? Env.theme.accent
                                                : Kit.alpha(Env.theme.text, segments.dark ? 0.82 : 0.8)
                    }
                    TapHandler {
                        enabled: segments.enabled
                        onTapped: segments.picked(segment.modelData.kind)
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, segments.dark ? 0.22 : 0.17)
    }
}
