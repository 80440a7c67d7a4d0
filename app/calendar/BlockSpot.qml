import QtQuick

// The frame of one block in its day column, with what the grid's card and tooltip read of it.
Item {
    property string itemId
    property color solid: "transparent"
    property string tooltip
    property point drag: Qt.point(0, 0)
}
