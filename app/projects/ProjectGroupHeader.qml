import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A status group's header: the fold toggle across its width, with the status, its count and
// "Collapsed" while folded, and (but for Canceled) a "+" that starts a project in that status.
Rectangle {
    id: header
    objectName: "groupHeader" + status
    property int status: 1
    property string statusName
    property int count: 0
    property bool collapsed: false
    signal toggle()
    signal add()
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    height: Kit.r(36)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.05 : 0.03)

    MouseArea {
        id: fold
        objectName: "fold"
        anchors.left: parent.left
        anchors.right: addButton.visible ? addButton.left : parent.right
        anchors.rightMargin: addButton.visible ? Kit.r(10) : Kit.r(28)
        height: parent.height
        onClicked: header.toggle()
        Accessible.role: Accessible.Button
        Accessible.name: header.statusName + ", " + header.count + " projects, "
                         + (header.collapsed ? "collapsed" : "expanded")
        Row {
            x: Kit.r(28)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(10)
            Item {
                width: Kit.r(14)
                height: chevron.height
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    id: chevron
                    objectName: "chevron"
                    anchors.centerIn: parent
                    name: header.collapsed ? "chevron.right" : "chevron.down"
                    size: 11
                    color: Env.theme.muted
                }
            }
            GroupStatusIcon {
                anchors.verticalCenter: parent.verticalCenter
                status: header.status
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: header.statusName
                textFormat: Text.PlainText
                weight: Kit.semibold
            }
            VText {
                objectName: "count"
                anchors.verticalCenter: parent.verticalCenter
                text: String(header.count)
                textFormat: Text.PlainText
                color: Env.theme.muted
            }
            VText {
                objectName: "collapsedMark"
                visible: header.collapsed
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: Kit.r(8)
                text: "Collapsed"
                textFormat: Text.PlainText
                size: 12
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
        }
    }
    HoverButton {
        id: addButton
        objectName: "addProject"
        visible: header.status !== 6
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(28)
        anchors.verticalCenter: parent.verticalCenter
        contentItem: Item {
            implicitWidth: Kit.r(24)
            implicitHeight: Kit.r(24)
            SymbolIcon {
                anchors.centerIn: parent
                name: "plus"
                size: 12
                color: Env.theme.muted
            }
        }
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 600
        C.ToolTip.text: "New project in " + header.statusName
        onClicked: header.add()
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Kit.r(1)
        color: Kit.alpha(header.hairline, header.hairline.a * 0.7)
    }
}
