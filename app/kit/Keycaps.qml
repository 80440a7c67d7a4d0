import QtQuick
import Vusk.Kit

// A shortcut as a row of key caps, one per text of `keys`, in the theme's text colour.
Row {
    id: caps
    property var keys: []
    readonly property var look: KeycapStyle.look(LayoutScale.value, Env.theme.isDark)
    spacing: look.gap
    Accessible.role: Accessible.StaticText
    Accessible.name: KeycapStyle.label(keys)

    Repeater {
        model: caps.keys
        delegate: Rectangle {
            required property string modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: Math.max(caps.look.minimum, cap.implicitWidth + 2 * caps.look.padding)
            height: Math.max(caps.look.minimum, cap.implicitHeight)
            radius: caps.look.radius
            color: Kit.alpha(Env.theme.text, caps.look.fill)
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, caps.look.border)
            Accessible.ignored: true
            VText {
                id: cap
                anchors.centerIn: parent
                text: modelData
                size: 11
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, caps.look.text)
            }
        }
    }
}
