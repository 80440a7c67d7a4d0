import QtQuick
import Vusk.Kit

// The centred placeholder of an empty list or page: a large symbol, a title, an optional message
// and an optional action.
Item {
    id: state
    property string symbol
    property string title
    property string message
    default property alias action: actionRow.data

    implicitWidth: column.implicitWidth + 2 * Kit.r(24)
    implicitHeight: column.implicitHeight + 2 * Kit.r(24)

    Column {
        id: column
        anchors.centerIn: parent
        spacing: Kit.r(8)
        Item {
            width: icon.width
            height: icon.height + Kit.r(4)
            anchors.horizontalCenter: parent.horizontalCenter
            SymbolIcon {
                id: icon
                name: state.symbol
                size: 26
                color: Kit.alpha(Env.theme.muted, 0.8)
            }
        }
        VText {
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: state.title
            size: 14
            weight: Kit.semibold
        }
        VText {
            objectName: "message"
            visible: state.message.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, Kit.r(320))
            text: state.message
            size: 13
            color: Env.theme.muted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item {
            visible: actionRow.children.length > 0
            width: actionRow.implicitWidth
            height: actionRow.implicitHeight + Kit.r(4)
            anchors.horizontalCenter: parent.horizontalCenter
            Row {
                id: actionRow
                y: Kit.r(4)
            }
        }
    }
}
