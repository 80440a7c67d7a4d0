import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// The presence mark over an avatar's bottom-trailing corner: a coloured circle (a grey ring for
// away) with its white glyph, on a ring of the surface colour that parts it from the avatar.
// It places itself in its parent's bottom-trailing corner and hangs over by its offset.
// `presence` is a Presence number; `ring` transparent means the window colour.
Item {
    id: badge
    property int presence: 0
    property real avatar: 24
    property color ring: "transparent"
    readonly property var g: PresenceMarks.badge(avatar, LayoutScale.value)
    readonly property color surface: ring.a > 0 ? ring : Env.theme.window
    readonly property string headset: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"

    width: g.diameter
    height: g.diameter
    x: (parent ? parent.width : 0) - g.diameter + g.offset
    y: (parent ? parent.height : 0) - g.diameter + g.offset
    ToolTip.visible: hover.hovered
    ToolTip.text: PresenceMarks.title(presence)
    ToolTip.delay: 600
    Accessible.role: Accessible.StaticText
    Accessible.name: PresenceMarks.title(presence)

    Rectangle {
        objectName: "ring"
        anchors.centerIn: parent
        width: badge.g.diameter + 2 * badge.g.ringOutset
        height: width
        radius: width / 2
        color: badge.surface
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: width / 2
        color: badge.presence === 1 ? badge.surface : PresenceMarks.fill(badge.presence)
        Rectangle {
            objectName: "awayRing"
            visible: badge.presence === 1
            anchors.fill: parent
            anchors.margins: badge.g.awayInset
            radius: width / 2
            color: "transparent"
            border.width: badge.g.awayStroke
            border.color: "#9AA1AC"
        }
        Rectangle {
            objectName: "bar"
            visible: badge.presence === 2
            anchors.centerIn: parent
            width: badge.g.barWidth
            height: badge.g.barHeight
            radius: height / 2
            color: "white"
        }
        SvgIcon {
            visible: badge.presence === 3 && badge.g.largeGlyphs
            anchors.centerIn: parent
            path: badge.headset
            size: badge.g.glyphSize
            weight: 2.4
            color: "white"
        }
        SymbolIcon {
            visible: badge.presence === 4 && badge.g.largeGlyphs
            anchors.centerIn: parent
            name: "paperplane.fill"
            size: badge.g.glyphSize * 0.9
            color: "white"
        }
    }
    HoverHandler { id: hover }
}
