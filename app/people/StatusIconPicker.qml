import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.People

// The status sheet's icon popover: the ten codes in two rows of five, an emoji field that keeps
// four characters, and "No icon" while an icon is set.
Column {
    id: picker
    objectName: "iconPicker"
    property StatusSheetLogic face
    signal picked()

    padding: Kit.r(12)
    spacing: Kit.r(8)

    Grid {
        objectName: "iconGrid"
        columns: 5
        columnSpacing: Kit.r(6)
        rowSpacing: Kit.r(6)
        Repeater {
            model: Marks.statusCodes()
            delegate: C.AbstractButton {
                id: cell
                required property string modelData
                readonly property bool chosen: picker.face.icon === modelData
                objectName: "iconCell"
                width: Kit.r(32)
                height: Kit.r(32)
                C.ToolTip.text: Marks.status(modelData).name
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                Accessible.name: Marks.status(modelData).name
                contentItem: StatusTile { value: cell.modelData; size: 32 }
                Rectangle {
                    objectName: "ring"
                    anchors.fill: parent
                    anchors.margins: -Kit.r(2)
                    radius: Kit.r(10)
                    color: "transparent"
                    border.width: 1.5
                    border.color: cell.chosen ? Env.theme.accent : "transparent"
                }
                onClicked: { picker.face.icon = modelData; picker.picked() }
            }
        }
    }
    Row {
        spacing: Kit.r(6)
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Or an emoji"
            size: 12
            color: Env.theme.muted
        }
        C.TextField {
            id: emojiField
            objectName: "emojiField"
            width: Kit.r(56)
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: "🙂"
            placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
            font.pixelSize: TextSize.fontSize(12, Env.textScale)
            color: Env.theme.text
            topPadding: Kit.r(3)
            bottomPadding: Kit.r(3)
            leftPadding: Kit.r(6)
            rightPadding: Kit.r(6)
            background: Rectangle {
                radius: Kit.r(5)
                color: Env.theme.modalSurface
                border.width: 1
                border.color: emojiField.activeFocus ? Env.theme.accent
                                                     : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
            }
            text: picker.face.emoji
            onTextEdited: {
                picker.face.typeEmoji(text)
                if (text !== picker.face.emoji) text = picker.face.emoji
            }
        }
    }
    C.AbstractButton {
        objectName: "noIcon"
        visible: picker.face.icon.length > 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        contentItem: VText { text: "No icon"; size: 12; color: Env.theme.muted }
        onClicked: { picker.face.icon = ""; picker.picked() }
    }
}
