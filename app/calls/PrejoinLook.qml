pragma Singleton
import QtQuick

// The pre-join window's light palette, whatever the app's theme.
QtObject {
    readonly property color text: "#1F2430"
    readonly property color secondary: "#4B5563"
    readonly property color muted: "#6B7280"
    readonly property color faint: "#9CA3AF"
    readonly property color line: "#E6E8EC"
    readonly property color hairline: "#EEF0F3"
    readonly property color stage: "#1A2540"
    readonly property color figure: "#33476F"
    readonly property color offBg: "#FFF0F0"
    readonly property color off: "#E5484D"
}
