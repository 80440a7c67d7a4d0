import QtQuick
import QtQuick.Dialogs

// The open panel for one picture; `chosen` hands its file to the caller, which squares it.
OpenPanel {
    signal chosen(url file)
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.tif *.tiff)"]
    onAccepted: chosen(selectedFile)
}
