import QtQuick
import Vusk.Kit

// The docs space's pane while nothing is selected.
EmptyNotice {
    symbol: "doc.text"
    title: "No docs yet"
    message: "Make the first page with Ctrl+N."
}
