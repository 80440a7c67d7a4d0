import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// One row of a picker list: the icon, the title on one line and a check while selected.
T.AbstractButton {
    id: option
    property string optionId
    property string title
    property bool selected: false
    property Component glyph
    // In place of `glyph`: a project's colour square, or a person's avatar.
    property string swatch
    property string person

    hoverEnabled: true
    leftPadding: Kit.r(8)
    rightPadding: Kit.r(8)
    topPadding: Kit.r(5)
    bottomPadding: Kit.r(5)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: selected

    Component { id: swatchIcon; ProjectSquare { projectColor: option.swatch; size: 9 } }
    Component { id: avatarIcon; Avatar { name: option.person; size: 18 } }

    background: Rectangle {
        radius: Kit.r(5)
        color: option.hovered || option.down
               ? Kit.alpha(Env.theme.text, 0.07) : "transparent"
    }
    contentItem: optionRow
    Row {
        id: optionRow
        spacing: Kit.r(8)
        Item {
            width: Math.max(Kit.r(18), iconLoader.width)
            height: Math.max(titleText.implicitHeight, iconLoader.height)
            Loader {
                id: iconLoader
                anchors.centerIn: parent
                sourceComponent: option.swatch.length > 0 ? swatchIcon
                                 : option.person.length > 0 ? avatarIcon : option.glyph
            }
        }
        VText {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: option.availableWidth - Math.max(Kit.r(18), iconLoader.width)
                   - check.width - Kit.r(12) - 2 * parent.spacing
            text: option.title
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: Kit.r(12) - parent.spacing; height: 1 }
        SymbolIcon {
            id: check
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 11
            color: Env.theme.accent
            opacity: option.selected ? 1 : 0
        }
    }
}
