import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Chat

// One attached file: an image's preview once its local copy is read, otherwise a tile with the
// type's symbol, the name and the size. A click opens it; the menu also shows it in its folder.
Item {
    id: view
    property var attachment
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property bool previewing: attachment.isImage && image.status === Image.Ready
    readonly property size shown: previewing
        ? file.previewSize(Qt.size(image.implicitWidth, image.implicitHeight), Env.textScale)
        : Qt.size(0, 0)

    implicitWidth: previewing ? shown.width : tile.implicitWidth
    implicitHeight: previewing ? shown.height : tile.implicitHeight
    width: implicitWidth
    height: implicitHeight

    AttachmentFile {
        id: file
        attachment: view.attachment
        onConfirmRequested: (title, message, action) => {
            confirm.properties = { title: title, message: message, action: action }
            confirm.presented = true
        }
        Component.onCompleted: preview()
    }

    ModalPresenter {
        id: confirm
        source: "qrc:/Vusk/Kit/ConfirmModal.qml"
        onDone: file.openConfirmed()
    }

    Rectangle {
        objectName: "preview"
        visible: view.previewing
        width: view.shown.width
        height: view.shown.height
        radius: Kit.r(8)
        color: "transparent"
        clip: true
        Image {
            id: image
            anchors.fill: parent
            asynchronous: true
            fillMode: Image.PreserveAspectFit
            // Decoded off the main thread at the size it is shown.
            source: view.attachment.isImage && file.file.toString().length > 0 ? file.file : ""
            sourceSize.width: Math.round(360 * Env.textScale * Screen.devicePixelRatio)
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: view.line
        }
        Accessible.role: Accessible.Button
        Accessible.name: "Image, " + view.attachment.name
        TapHandler { onTapped: file.open() }
    }

    HoverButton {
        id: tile
        objectName: "tile"
        visible: !view.previewing
        Accessible.name: "File, " + view.attachment.name
        padding: Kit.r(8)
        rightPadding: Kit.r(16)
        background: Rectangle {
            radius: Kit.r(8)
            color: Kit.alpha(Env.theme.text, 0.03)
            border.width: 1
            border.color: view.line
        }
        contentItem: Row {
            spacing: Kit.r(10)
            Rectangle {
                width: Kit.r(32)
                height: Kit.r(32)
                radius: Kit.r(6)
                color: Kit.alpha(Env.theme.accent, 0.1)
                SymbolIcon {
                    objectName: "tileSymbol"
                    anchors.centerIn: parent
                    name: file.symbol
                    size: 16
                    color: Env.theme.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(1)
                VText {
                    text: view.attachment.name
                    weight: Kit.medium
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, Kit.r(360))
                }
                VText {
                    text: view.attachment.sizeText
                    size: 11
                    color: Env.theme.muted
                }
            }
        }
        onClicked: file.open()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: fileMenu.popup()
    }
    PopupMenu {
        id: fileMenu
        MenuItem { text: "Open"; onTriggered: file.open() }
        MenuItem { text: "Show in Folder"; onTriggered: file.reveal() }
    }
}
