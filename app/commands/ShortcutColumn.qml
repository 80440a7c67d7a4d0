import QtQuick
import Vusk.Kit

// One column of the shortcuts sheet: its groups, each a title over its rows. Every group and row
// is made once; the query only hides those it does not keep.
Column {
    id: column
    property var groups
    property color hairline
    spacing: Kit.r(18)

    Repeater {
        model: column.groups
        delegate: Column {
            id: group
            required property string title
            required property var items
            required property bool shown
            required property var shownLabels
            objectName: "group." + title
            visible: shown
            width: column.width
            VText {
                text: group.title
                size: 12
                weight: Kit.semibold
                color: Env.theme.muted
                bottomPadding: Kit.r(4)
            }
            Repeater {
                model: group.items
                delegate: Item {
                    required property var modelData
                    objectName: "row." + modelData.label
                    visible: group.shownLabels.indexOf(modelData.label) >= 0
                    width: group.width
                    height: Math.max(Kit.r(30), caps.height)
                    VText {
                        anchors.left: parent.left
                        anchors.right: caps.left
                        anchors.rightMargin: Kit.r(8)
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: modelData.label
                    }
                    Keycaps {
                        id: caps
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        keys: modelData.keys
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Kit.r(1)
                        color: column.hairline
                    }
                }
            }
        }
    }
}
