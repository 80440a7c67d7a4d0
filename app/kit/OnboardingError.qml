import QtQuick
import Vusk.Kit

// An error line across the column; nothing and no space while there is no message.
VText {
    property string message
    visible: message.length > 0
    width: parent ? parent.width : implicitWidth
    text: message
    size: 12
    color: Pace.slippingText
    wrapMode: Text.Wrap
}
