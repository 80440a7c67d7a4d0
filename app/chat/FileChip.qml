import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// One pending file: a spinner while it uploads, then its type; its name; a remove button.
Rectangle {
    id: chip
    property var file
    signal removed()
    objectName: "fileChip"
    implicitWidth: row.implicitWidth + 2 * Kit.r(8)
    implicitHeight: row.implicitHeight + 2 * Kit.r(5)
    radius: Kit.r(6)
    color: Env.theme.window
    border.width: 1
    border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    Row {
        id: row
        x: Kit.r(8)
        y: Kit.r(5)
        spacing: Kit.r(6)
        BusyIndicator {
            objectName: "uploading"
            visible: chip.file.uploading
            running: visible
            width: Kit.r(14)
            height: Kit.r(14)
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            visible: !chip.file.uploading
            anchors.verticalCenter: parent.verticalCenter
            name: chip.file.isImage ? "photo" : "doc"
            size: 12
            color: Env.theme.accent
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.file.name
            size: 12
            elide: Text.ElideMiddle
            width: Math.min(implicitWidth, Kit.r(180))
        }
        HoverButton {
            objectName: "removeFile"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Remove " + chip.file.name
            contentItem: SymbolIcon { name: "xmark"; size: 10; color: Env.theme.muted }
            onClicked: chip.removed()
        }
    }
}
