import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A row of the event card's menu, lit on hover as a picker's option is; a destructive one reads
// in red.
C.MenuItem {
    id: row
    property bool destructive: false
    implicitHeight: Kit.r(28)
    leftPadding: Kit.r(10)
    rightPadding: Kit.r(10)
    contentItem: VText {
        text: row.text
        size: 13
        color: row.destructive ? "#D93025" : Env.theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: Kit.r(172)
        radius: Kit.r(5)
        color: row.highlighted || row.down ? Kit.alpha(Env.theme.text, 0.07) : "transparent"
    }
}
