import QtQuick
import Vusk.Kit

// The look of a property chip: its icon (made from `icon`; an icon with an `active` property is
// told whether the chip is open) and one line of value text, the fill and the ring.
Item {
    id: face
    property string label
    property bool placeholder: false
    property bool highlighted: false
    property bool active: false
    property Component icon

    // From the parts' natural sizes, so a narrower chip shortens its text instead of growing.
    implicitWidth: 2 * Kit.r(10) + iconFrame.width + row.spacing + valueText.implicitWidth
    implicitHeight: Kit.r(28)
    width: implicitWidth
    height: implicitHeight
    Env.fontSize: 12.5
    Env.fontWeight: Kit.regular
    Env.foreground: placeholder ? Env.theme.muted : Env.theme.text

    ChipRing {
        anchors.fill: parent
        active: face.active
        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            radius: Kit.r(7)
            color: face.highlighted && !face.active ? Env.theme.faint : Env.theme.modalSurface
        }
    }
    Row {
        id: row
        x: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(6)
        Item {
            id: iconFrame
            objectName: "iconFrame"
            width: Math.max(Kit.r(16), iconLoader.width)
            height: Math.max(Kit.r(16), iconLoader.height)
            anchors.verticalCenter: parent.verticalCenter
            Loader {
                id: iconLoader
                anchors.centerIn: parent
                sourceComponent: face.icon
                onLoaded: if ("active" in item) item.active = Qt.binding(() => face.active)
            }
        }
        VText {
            id: valueText
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, face.width - 2 * Kit.r(10) - iconFrame.width - row.spacing)
            text: face.label
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
