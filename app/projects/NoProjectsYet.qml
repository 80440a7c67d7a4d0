import QtQuick
import Vusk.Kit

// The projects space's pane while nothing is selected.
EmptyNotice {
    symbol: "checkmark.circle"
    title: "No projects yet"
    message: "Start one with the + beside Projects."
}
