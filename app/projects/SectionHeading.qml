import QtQuick
import Vusk.Kit

// The heading over a section of the overview: semibold 15, in the surrounding colour.
VText {
    property string title
    text: title
    textFormat: Text.PlainText
    size: 15
    weight: Kit.semibold
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
