import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Dialogs
import Vusk
import Vusk.Kit
import Vusk.People

// Crops the picked photo in a rounded square, previews it at four avatar sizes and saves it as
// the person's avatar. The sheet stays open while it uploads; a refused upload keeps it open.
ModalShell {
    id: sheet
    objectName: "profilePhotoSheet"
    property var item
    signal done(var result)
    readonly property PhotoSheetLogic photoLogic: face
    readonly property real cropSide: Kit.r(200)
    readonly property real areaSide: Kit.r(280)
    readonly property color soft: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)

    crumb: ({ name: "You", symbol: "person" })
    title: "Profile photo"
    size: ModalSize.Small
    action: face.saving ? "Saving\u2026" : "Save photo"
    canSubmit: face.hasImage && !face.saving
    footerInset: Kit.r(20)
    leading: C.AbstractButton {
        objectName: "chooseAnother"
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        contentItem: VText { text: "Choose another"; color: sheet.soft }
        onClicked: fileDialog.open()
    }
    onSubmit: face.save()

    PhotoSheetLogic {
        id: face
        app: SessionCore
        side: sheet.cropSide
        onClosing: sheet.Env.closeModal()
    }
    // The request hands over the picked image as `picked`.
    Component.onCompleted: if (!face.hasImage && sheet.item && sheet.item.picked) face.setImage(sheet.item.picked)

    OpenPanel {
        id: fileDialog
        title: "Choose a profile photo"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.tif *.tiff)"]
        fileMode: FileDialog.OpenFile
        onAccepted: face.chooseFile(selectedFile)
    }

    Column {
        width: parent.width
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(14)

        Rectangle {
            id: editor
            objectName: "photoEditor"
            anchors.horizontalCenter: parent.horizontalCenter
            width: sheet.areaSide
            height: sheet.areaSide
            radius: Kit.r(10)
            color: "#1F2433"
            Accessible.name: "Photo crop. Drag to move."
            PhotoItem {
                objectName: "dimmed"
                anchors.fill: parent
                visible: face.hasImage
                radius: Kit.r(10)
                imageRect: Qt.rect((width - face.shown.width) / 2 + face.offset.x,
                                   (height - face.shown.height) / 2 + face.offset.y,
                                   face.shown.width, face.shown.height)
                opacity: 0.45
                sheet: face
            }
            Rectangle {
                objectName: "window"
                anchors.centerIn: parent
                width: sheet.cropSide
                height: sheet.cropSide
                radius: Math.round(200 * 0.26 * LayoutScale.value)
                color: face.hasImage ? "transparent" : "#3A4256"
                PhotoItem {
                    objectName: "cropped"
                    anchors.fill: parent
                    visible: face.hasImage
                    radius: parent.radius
                    imageRect: Qt.rect((width - face.shown.width) / 2 + face.offset.x,
                                       (height - face.shown.height) / 2 + face.offset.y,
                                       face.shown.width, face.shown.height)
                    sheet: face
                }
                VText {
                    anchors.centerIn: parent
                    visible: !face.hasImage
                    text: "Your photo"
                    size: 12
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: sheet.cropSide
                height: sheet.cropSide
                radius: Math.round(200 * 0.26 * LayoutScale.value)
                color: "transparent"
                border.width: 1.5
                border.color: "white"
            }
            DragHandler {
                target: null
                dragThreshold: 10
                onTranslationChanged: if (active) face.drag(translation.x, translation.y)
                onActiveChanged: if (!active) face.dragEnded()
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            width: sheet.areaSide
            spacing: Kit.r(12)
            VText { id: minus; anchors.verticalCenter: parent.verticalCenter; text: "\u2013"; color: Env.theme.muted }
            C.Slider {
                objectName: "zoom"
                width: parent.width - minus.width - plus.width - 2 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                from: 1
                to: 3
                value: face.zoom
                Accessible.name: "Zoom"
                onMoved: face.zoom = value
                palette.dark: Env.theme.accent
            }
            VText { id: plus; anchors.verticalCenter: parent.verticalCenter; text: "+"; color: Env.theme.muted }
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Drag to move, zoom with the slider. Previews at every size:"
            size: 12
            color: sheet.soft
        }
        Row {
            objectName: "previews"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Kit.r(14)
            Repeater {
                model: [64, 32, 24, 16]
                delegate: Rectangle {
                    required property int modelData
                    objectName: "preview"
                    anchors.bottom: parent.bottom
                    width: Kit.r(modelData)
                    height: Kit.r(modelData)
                    radius: Math.round(modelData * 0.26 * LayoutScale.value)
                    color: "#3A4256"
                    PhotoItem { anchors.fill: parent; visible: face.hasImage; radius: parent.radius; sheet: face; preview: true }
                }
            }
        }
    }
}
