import QtQuick
import Vusk.Kit

// One committed address: the address and its remove button, in the slipping colours when it
// does not look like an address. Light on purpose: a paste can make hundreds at once, so what
// all chips share comes worked out from the box (`look`).
Rectangle {
    id: chip
    required property string address
    required property bool valid
    required property QtObject look
    signal removed()
    width: look.leading + label.implicitWidth + look.gap + look.button + look.trailing
    height: look.height
    radius: look.radius
    color: valid ? look.fill : look.slippingFill

    Text {
        id: label
        objectName: "chipText"
        x: chip.look.leading
        y: (chip.height - height) / 2
        text: chip.address
        textFormat: Text.PlainText
        font: chip.look.font
        color: chip.valid ? chip.look.ink : chip.look.slippingInk
    }
    Image {
        x: label.x + label.implicitWidth + chip.look.gap + (chip.look.button - width) / 2
        y: (chip.height - height) / 2
        source: chip.valid ? chip.look.removeIcon : chip.look.slippingIcon
    }
    MouseArea {
        objectName: "remove"
        x: label.x + label.implicitWidth + chip.look.gap
        y: (chip.height - height) / 2
        width: chip.look.button
        height: chip.look.button
        Accessible.role: Accessible.Button
        Accessible.name: "Remove " + chip.address
        Accessible.onPressAction: chip.removed()
        onClicked: chip.removed()
    }
}
