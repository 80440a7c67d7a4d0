import QtQuick

// A stand-in huddle banner of a fixed size that shows the call it is given.
Rectangle {
    property var call
    implicitWidth: 560
    implicitHeight: 50
    color: "black"
}
