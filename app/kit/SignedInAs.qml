import QtQuick
import Vusk.Kit

// "Signed in as" and the address at the trailing end, and a button (`activated`) that signs out.
Item {
    id: line
    property string email
    property string action: "Sign out"
    signal activated()
    width: parent ? parent.width : implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(20)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(12)
        Row {
            spacing: Kit.r(4)
            anchors.verticalCenter: parent.verticalCenter
            VText { text: "Signed in as"; size: 12; color: Env.theme.muted }
            VText { objectName: "email"; text: line.email; size: 12; weight: Kit.medium }
        }
        VText {
            objectName: "signOut"
            anchors.verticalCenter: parent.verticalCenter
            text: line.action
            size: 12
            weight: Kit.medium
            color: Env.theme.accent
            TapHandler { onTapped: line.activated() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
