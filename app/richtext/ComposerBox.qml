import QtQuick
import QtQuick.Layouts
import Vusk.Kit

// The rounded box of a composer: its content in a row on the bottom edge (glyphs stay at the
// foot of a field grown to several lines), a border, and a soft accent ring while focused. A
// click anywhere in it reports `tapped`, so the owner can focus its field.
Item {
    id: box
    property bool focused: false
    default property alias content: row.data
    readonly property int ring: Kit.r(6)
    signal tapped()

    implicitWidth: row.implicitWidth + Kit.r(14) + Kit.r(8)
    implicitHeight: row.implicitHeight + 2 * Kit.r(8)

    Rectangle {
        objectName: "ring"
        anchors.fill: parent
        anchors.margins: -box.ring / 2
        radius: Kit.r(10) + box.ring / 2
        color: "transparent"
        border.width: box.ring
        border.color: box.focused ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.22 : 0.09)
                                  : "transparent"
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: Kit.r(10)
        color: Env.theme.window
        border.width: 1
        border.color: box.focused ? Kit.alpha(Env.theme.accent, 0.5)
                                  : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
    }
    TapHandler { onTapped: box.tapped() }
    RowLayout {
        id: row
        x: Kit.r(14)
        y: Kit.r(8)
        width: box.width - Kit.r(14) - Kit.r(8)
        height: box.height - 2 * Kit.r(8)
        spacing: Kit.r(6)
    }
}
