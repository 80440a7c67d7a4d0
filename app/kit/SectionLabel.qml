import QtQuick
import Vusk.Kit

// The small upper-case caption over a group of fields or a list section.
VText {
    property string title
    text: title.toUpperCase()
    size: 11
    weight: Kit.semibold
    font.letterSpacing: 0.6
    color: Env.theme.muted
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
