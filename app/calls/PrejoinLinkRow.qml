import QtQuick
import Vusk.Kit
import Vusk.Calls

// One link row of the meeting pane: a "#" mark or a project square, the title and a note.
Item {
    id: row
    property string mark
    property string projectColor
    property string title
    property string note
    signal clicked

    height: line.implicitHeight
    Row {
        id: line
        spacing: Kit.r(10)
        Item {
            width: Kit.r(15)
            height: Math.max(markText.implicitHeight, square.height)
            anchors.verticalCenter: parent.verticalCenter
            VText {
                id: markText
                visible: row.mark.length > 0
                anchors.centerIn: parent
                text: row.mark
                color: PrejoinLook.muted
            }
            ProjectSquare {
                id: square
                visible: row.mark.length === 0
                anchors.centerIn: parent
                projectColor: row.projectColor
                size: 9
            }
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            weight: Kit.medium
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.note
            size: 12
            color: PrejoinLook.muted
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
