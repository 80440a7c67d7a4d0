import QtQuick
import QtQuick.Dialogs
import Vusk.Kit
import Vusk.Chat

// A composer's open panel, in a file of its own: the composer makes it as the person attaches,
// so the dialogs' module loads then and not with the first channel.
OpenPanel {
    required property ComposerLogic logic
    fileMode: FileDialog.OpenFiles
    onAccepted: logic.add(selectedFiles)
    Component.onCompleted: open()
}
