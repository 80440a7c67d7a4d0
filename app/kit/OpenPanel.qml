import QtQuick
import QtQuick.Dialogs
import Vusk.Kit

// The open panel of every file choice: it starts where the person last chose a file from (their
// home at first), and a choice moves that place for the next panel.
FileDialog {
    currentFolder: FileFolders.start
    onAccepted: FileFolders.chose(fileMode === FileDialog.OpenFiles ? selectedFiles[0] : selectedFile)
}
