import QtQuick

// A modal's content that reports through a function it is handed, as the setup steps do.
Item {
    property var done: null
    implicitWidth: 300
    implicitHeight: 120
    Component.onCompleted: if (done) done("made")
}
