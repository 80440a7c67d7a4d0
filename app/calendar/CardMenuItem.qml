import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A row of the event card's menu, lit on hover as a picker's option is; a destructive one reads
// in red. The menu stands in the window's overlay, so it is given the card's theme.
C.MenuItem {
    id: row
    property bool destructive: false
    property var theme: Env.theme
    implicitHeight: Kit.r(28)
    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    contentItem: VText {
        text: row.text
        size: 13
        color: row.destructive ? "#D93025" : row.theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: Kit.r(172)
        radius: Kit.r(5)
        color: row.highlighted || row.down ? Kit.alpha(row.theme.text, 0.07) : "transparent"
    }
}
