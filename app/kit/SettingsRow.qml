import QtQuick
import Vusk.Kit

// A settings row: the title and an optional explanation at the left, the control at the right,
// at least 53 points high.
SettingsCard {
    id: row
    property string title
    property string detail
    default property alias trailing: trailingSlot.data
    Accessible.name: title

    Item {
        objectName: "settingsRow"
        width: row.width
        height: Math.max(Kit.r(53), Math.max(texts.height, trailingSlot.height) + 2 * Kit.r(10))

        Column {
            id: texts
            x: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * Kit.r(16) - trailingSlot.width
                   - (trailingSlot.width > 0 ? Kit.r(16) : 0)
            spacing: Kit.r(2)
            VText {
                objectName: "rowTitle"
                width: texts.width
                text: row.title
                weight: Kit.medium
                wrapMode: Text.Wrap
            }
            VText {
                objectName: "rowDetail"
                visible: row.detail.length > 0
                width: texts.width
                text: row.detail
                size: 12
                color: Env.theme.muted
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
