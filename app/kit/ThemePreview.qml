import QtQuick
import Vusk.Kit

// A miniature window in a theme's colours: its sidebar with Chat chosen, and a channel with a
// message, a pace pill and a send button. It takes no clicks.
Column {
    id: preview
    property var t
    width: parent ? parent.width : implicitWidth
    spacing: Kit.r(8)
    Env.fontSize: 12

    SectionLabel { text: "Preview" }
    Rectangle {
        width: preview.width
        height: Kit.r(300)
        radius: Kit.r(10)
        clip: true
        color: preview.t.window
        Row {
            anchors.fill: parent
            Rectangle {
                width: Kit.r(110)
                height: parent.height
                color: preview.t.sidebar
                Env.foreground: preview.t.sidebarText
                Column {
                    x: Kit.r(10)
                    y: Kit.r(10)
                    width: parent.width - 2 * Kit.r(10)
                    spacing: Kit.r(4)
                    VText { text: "Workspace"; weight: Kit.semibold; bottomPadding: Kit.r(6) }
                    Rectangle {
                        width: parent.width
                        height: chat.height
                        radius: Kit.r(6)
                        color: preview.t.sidebarActive
                        VText { id: chat; padding: Kit.r(5); text: "Chat"; weight: Kit.semibold }
                    }
                    VText { padding: Kit.r(5); text: "Projects" }
                    VText { padding: Kit.r(5); text: "Docs" }
                }
            }
            Item {
                width: parent.width - Kit.r(110)
                height: parent.height
                Env.foreground: preview.t.text
                Column {
                    x: Kit.r(12)
                    y: Kit.r(12)
                    spacing: Kit.r(10)
                    VText { text: "# spring-catalog"; weight: Kit.semibold }
                    VText { text: "Proofs land Thursday." }
                    VText { text: "9:12"; color: preview.t.muted }
                    Rectangle {
                        width: pace.implicitWidth + 2 * Kit.r(8)
                        height: pace.implicitHeight + 2 * Kit.r(3)
                        radius: height / 2
                        color: Pace.steadyFill
                        VText { id: pace; anchors.centerIn: parent; text: "Pace: Steady"; color: Pace.steadyText }
                    }
                }
                Rectangle {
                    x: Kit.r(12)
                    y: parent.height - Kit.r(12) - height
                    width: send.implicitWidth + 2 * Kit.r(12)
                    height: send.implicitHeight + 2 * Kit.r(5)
                    radius: Kit.r(6)
                    color: preview.t.accent
                    VText { id: send; anchors.centerIn: parent; text: "Send"; color: preview.t.onAccent }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(preview.t.text, 0.12)
        }
    }
}
