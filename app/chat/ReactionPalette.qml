import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// The six emoji, opened beside the button that asked for them; choosing one closes it first.
Popup {
    id: reactionPalette
    objectName: "reactionPalette"
    property var emoji: []
    signal picked(string emoji)
    padding: Kit.r(8)
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function openAt(anchor) {
        if (anchor) {
            const p = anchor.mapToItem(reactionPalette.parent, 0, anchor.height)
            x = p.x
            y = p.y + Kit.r(4)
        }
        open()
    }

    background: Rectangle {
        radius: Kit.r(8)
        color: Env.theme.window
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    contentItem: Row {
        spacing: Kit.r(4)
        Repeater {
            model: reactionPalette.emoji
            HoverButton {
                required property string modelData
                objectName: "palette." + modelData
                padding: Kit.r(4)
                contentItem: Text {
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: TextSize.fontSize(18, Env.textScale)
                }
                onClicked: {
                    reactionPalette.close()
                    reactionPalette.picked(modelData)
                }
            }
        }
    }
}
