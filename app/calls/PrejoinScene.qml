import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Calls

// The pre-join window: a fixed white window around the pre-join view. Its close button only hides
// it, so the same occurrence comes back with the same view; the view's state runs while shown.
Window {
    id: scene
    objectName: "prejoinWindow"
    property PrejoinLogic logic
    width: 880
    height: 600
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint | Qt.WindowMinimizeButtonHint
    color: "white"

    Env.fontSize: 13
    Env.foreground: PrejoinLook.text
    // The theme and the text scale as they are when the window is made.
    Component.onCompleted: {
        Env.theme = SessionCore.theme
        Env.textScale = SessionCore.textScale
    }

    onClosing: close => {
        close.accepted = false
        scene.hide()
    }
    onVisibleChanged: {
        if (!logic)
            return
        if (visible)
            logic.media.begin()
        else
            logic.media.end()
    }

    Shortcut {
        sequence: "Ctrl+D"
        onActivated: scene.logic.media.flipMic()
    }
    Shortcut {
        sequence: "Ctrl+E"
        onActivated: scene.logic.media.flipCamera()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: scene.logic.join(false)
    }

    PrejoinView {
        anchors.fill: parent
        logic: scene.logic
    }
}
