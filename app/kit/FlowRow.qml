import QtQuick

// Children left to right at their natural sizes, a new line when the next would pass the right
// edge; the same gap between neighbours and between lines. It hugs its widest line.
Flow {
    flow: Flow.LeftToRight
}
