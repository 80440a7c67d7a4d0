import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// The quick actions over a row's top edge: three reactions, then the row's buttons.
Rectangle {
    id: bar
    property var actions: []
    property var quick: []
    signal react(string emoji)
    signal act(string action, Item anchor)

    implicitWidth: items.implicitWidth + 2 * Kit.r(4)
    implicitHeight: items.implicitHeight
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(8)
    color: Env.theme.window
    border.width: 1
    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    Row {
        id: items
        x: Kit.r(4)
        spacing: Kit.r(2)
        Repeater {
            model: bar.quick
            HoverButton {
                required property string modelData
                objectName: "quick." + modelData
                Accessible.name: "React with " + modelData
                padding: Kit.r(5)
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Text {
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                }
                onClicked: bar.react(modelData)
            }
        }
        Repeater {
            model: bar.actions
            HoverButton {
                id: button
                required property var modelData
                objectName: "action." + modelData.action
                width: Kit.r(26)
                height: Kit.r(26)
                Accessible.name: modelData.help
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: modelData.help
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: button.modelData.symbol
                        size: 12
                        color: Env.theme.muted
                    }
                }
                onClicked: bar.act(modelData.action, button)
            }
        }
    }
}
