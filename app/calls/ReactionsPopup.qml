import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Calls

// The six reactions above the React control; one pick sends one and closes it. Its buttons are
// made when it first opens: the colour emoji's glyphs cost the call window's opening otherwise.
Popup {
    id: popup
    signal picked(string emoji)
    property bool wanted: false
    onAboutToShow: wanted = true
    padding: Kit.r(6)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: Rectangle { radius: Kit.r(10); color: CallLook.panel; border.width: 1; border.color: CallLook.selected }
    contentItem: Row {
        spacing: Kit.r(4)
        Repeater {
            model: popup.wanted ? CallControls.reactions() : []
            delegate: AbstractButton {
                required property string modelData
                objectName: "reaction-" + modelData
                width: 36
                height: 36
                hoverEnabled: true
                background: Rectangle { radius: 8; color: (parent as AbstractButton).hovered ? CallLook.button : "transparent" }
                contentItem: Text {
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: "Noto Color Emoji"
                    font.pixelSize: 22
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: popup.picked(modelData)
            }
        }
    }
}
