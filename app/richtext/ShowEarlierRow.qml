import QtQuick
import Vusk.Kit
import Vusk.RichText

// The row that unfolds the entries a feed has folded away; its whole rectangle takes the click.
Item {
    id: row
    property int count: 0
    // Undefined: "Show N earlier updates".
    property var label: undefined
    signal activated()
    readonly property string text: CommentKit.showEarlier(count, label)

    implicitWidth: Kit.r(4) + Kit.r(16) + Kit.r(10) + words.implicitWidth
    implicitHeight: Kit.r(26)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: row.activated()

    Item {
        x: Kit.r(4)
        width: Kit.r(16)
        height: row.height
        SymbolIcon {
            anchors.centerIn: parent
            name: "chevron.down"
            size: 11
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
    }
    VText {
        id: words
        objectName: "text"
        x: Kit.r(4) + Kit.r(16) + Kit.r(10)
        width: Math.min(implicitWidth, row.width - x)
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        size: 12
        color: Env.theme.muted
        elide: Text.ElideRight
    }
    TapHandler { onTapped: row.activated() }
}
