import QtQuick
import Vusk
import Vusk.Kit

// A project's latest update at a glance: health, author and when, the first six lines of the
// text, and a way to open the project.
Item {
    id: peek
    property string projectId
    property string projectName
    property int health: 1
    property string author
    property string when
    property string body
    readonly property bool dark: Env.theme.isDark
    width: Kit.r(360)
    height: column.implicitHeight + 2 * Kit.r(14)
    Accessible.role: Accessible.Grouping
    Accessible.name: "Latest update: " + projectName

    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(16)
        offset: Kit.r(12)
        color: Kit.alpha(Env.theme.rail, peek.dark ? 0.5 : 0.16)
    }
    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(3)
        offset: Kit.r(2)
        color: Kit.alpha(Env.theme.rail, peek.dark ? 0.3 : 0.06)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Kit.r(10)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, peek.dark ? 0.14 : 0.09)
    }
    // Clicks on the card stay on it, not on the rows below.
    MouseArea { anchors.fill: parent }
    Column {
        id: column
        x: Kit.r(16)
        y: Kit.r(14)
        width: parent.width - 2 * Kit.r(16)
        spacing: Kit.r(10)
        Row {
            spacing: Kit.r(8)
            HealthChip { anchors.verticalCenter: parent.verticalCenter; health: peek.health }
            Avatar { anchors.verticalCenter: parent.verticalCenter; name: peek.author; size: 20 }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: peek.author
                textFormat: Text.PlainText
                size: 12
                weight: Kit.semibold
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: peek.when
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
            }
        }
        VText {
            objectName: "body"
            width: parent.width
            text: peek.body
            textFormat: Text.PlainText
            size: 13
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.2 + Kit.r(4)
        }
        Item {
            width: parent.width
            height: Math.max(name.implicitHeight, open.implicitHeight)
            VText {
                id: name
                anchors.left: parent.left
                anchors.right: open.left
                anchors.rightMargin: Kit.r(8)
                anchors.verticalCenter: parent.verticalCenter
                text: peek.projectName
                textFormat: Text.PlainText
                size: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Env.theme.muted
            }
            VText {
                id: open
                objectName: "openProject"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Open project →"
                textFormat: Text.PlainText
                size: 12
                weight: Kit.medium
                color: Env.theme.accent
                Accessible.role: Accessible.Button
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: SessionCore.go({ kind: 6, id: peek.projectId })
                }
            }
        }
    }
}
