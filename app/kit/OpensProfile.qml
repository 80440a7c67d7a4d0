import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// Laid over a person's picture or name: a single click opens their profile through `opener`
// (an object with `openProfile(id)`); without an id the click does nothing.
MouseArea {
    property string userId
    property var opener
    anchors.fill: parent
    cursorShape: Qt.PointingHandCursor
    hoverEnabled: true
    ToolTip.visible: containsMouse
    ToolTip.delay: 600
    ToolTip.text: "Open profile"
    onClicked: if (userId.length > 0 && opener) opener.openProfile(userId)
}
