import QtQuick
import Vusk.Kit

// The mark before a picker row's name: the person's avatar, or a tile holding the kind's glyph
// (a page, the task's status, the project's colour, "#" or a lock for a channel).
Item {
    id: mark
    // A PickerRow.
    property var row
    readonly property color ink: Kit.alpha(Env.theme.text, 0.75)

    implicitWidth: Kit.r(24)
    implicitHeight: Kit.r(24)

    Avatar {
        visible: mark.row.mark === "avatar"
        name: mark.row.label
        size: 24
    }
    Rectangle {
        objectName: "tile"
        visible: mark.row.mark !== "avatar"
        anchors.fill: parent
        radius: Kit.r(6)
        color: Env.theme.window
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)

        SymbolIcon {
            anchors.centerIn: parent
            visible: mark.row.mark === "doc" || mark.row.mark === "lock"
            name: mark.row.mark === "lock" ? "lock" : "doc"
            size: mark.row.mark === "lock" ? 10 : 12
            color: mark.ink
        }
        StatusIcon {
            anchors.centerIn: parent
            visible: mark.row.mark === "status"
            status: mark.row.status
            size: 12
        }
        ProjectSquare {
            anchors.centerIn: parent
            visible: mark.row.mark === "square"
            projectColor: mark.row.squareColor
            size: 9
        }
        VText {
            anchors.centerIn: parent
            visible: mark.row.mark === "hash"
            text: "#"
            size: 11
            weight: Font.Bold
            color: mark.ink
        }
    }
}
