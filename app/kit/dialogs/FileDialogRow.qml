import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs.quickimpl as DialogsImpl

// One file or folder in the file dialog Qt draws itself: its icon and name, under them its size
// and time. The size is a double, which holds every file size exactly.
DialogsImpl.FileDialogDelegate {
    id: row

    required property int index
    required property string fileName
    required property url fileUrl
    required property double fileSize
    required property date fileModified
    required property bool fileIsDir
    property int fileDetailRowWidth

    file: fileUrl
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    spacing: 8
    topPadding: 0
    bottomPadding: 0

    icon.width: 16
    icon.height: 16
    icon.color: highlighted ? palette.highlightedText : palette.text
    icon.source: "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/images/"
        + (fileIsDir ? "folder" : "file") + "-icon-round.png"

    contentItem: DialogsImpl.FileDialogDelegateLabel {
        delegate: row
        fileDetailRowTextColor: row.icon.color
        fileDetailRowWidth: row.fileDetailRowWidth
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        visible: row.down || row.highlighted || row.visualFocus
        readonly property color mark: row.palette.highlight
        color: Qt.tint(row.down ? row.palette.midlight : row.palette.light,
                       Qt.rgba(mark.r, mark.g, mark.b, row.highlighted ? 0.15 : 0))
    }
}
