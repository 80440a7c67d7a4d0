import QtQuick
import Vusk.Kit

// The picture in front of a command row's title, in a slot 20 wide: a symbol (in the accent
// colour while its row is selected), a colour square, a status, a priority, an avatar, a label dot
// or a theme's swatch. Only the picture of the row's kind is made.
Item {
    id: mark
    property string kind
    property string text
    property string second
    property var status
    property int priority: 1
    property bool on: false
    width: Kit.r(20)
    height: Math.max(Kit.r(18), picture.height)

    Loader {
        id: picture
        anchors.centerIn: parent
        sourceComponent: ({
            symbol: symbolMark, color: colorMark, status: statusMark, priority: priorityMark,
            person: personMark, label: labelMark, swatch: swatchMark
        })[mark.kind] ?? null
    }
    Component {
        id: symbolMark
        SymbolIcon {
            name: mark.text
            size: 13
            color: mark.on ? Env.theme.accent : Env.theme.muted
        }
    }
    Component {
        id: colorMark
        Rectangle {
            width: Kit.r(10)
            height: Kit.r(10)
            radius: Kit.r(3)
            color: Theme.color(mark.text)
        }
    }
    Component {
        id: statusMark
        StatusIcon { status: mark.status; size: 13 }
    }
    Component {
        id: priorityMark
        PriorityIcon { priority: mark.priority; color: Env.theme.text; size: 14 }
    }
    Component {
        id: personMark
        AssigneeAvatar { name: mark.text; size: 18 }
    }
    Component {
        id: labelMark
        Rectangle {
            width: Kit.r(9)
            height: Kit.r(9)
            radius: width / 2
            color: Theme.color(mark.text)
        }
    }
    Component {
        id: swatchMark
        Rectangle {
            width: Kit.r(16)
            height: Kit.r(12)
            radius: Kit.r(4)
            color: Theme.color(mark.text)
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Kit.r(2)
                width: Kit.r(6)
                height: Kit.r(6)
                radius: width / 2
                color: Theme.color(mark.second)
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, 0.12)
            }
        }
    }
}
