import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit

// A pop-out chat window: the chat screen for its channel over the window's own chat pane, with
// the main window's environment; without a channel it shows nothing.
Window {
    id: chatWindow
    objectName: "chatWindow"
    property string channelId
    property QtObject pane
    width: 560
    height: 720
    minimumWidth: 420
    minimumHeight: 360
    title: "Chat"
    color: Env.theme.window

    Env.theme: SessionCore.theme
    Env.textScale: SessionCore.textScale
    Env.fontSize: 13
    Env.foreground: Env.theme.text
    Env.chatPane: pane
    // The views' tooltips take the window's palette: drawn from the theme, not the platform's.
    palette.toolTipBase: Env.theme.modalSurface
    palette.toolTipText: Env.theme.text

    Loader {
        objectName: "chatScreen"
        anchors.fill: parent
        Component.onCompleted: {
            const file = Screens.source(Screens.ChatWindow)
            if (chatWindow.channelId.length > 0 && file.length > 0)
                setSource(file, { channelId: chatWindow.channelId, pane: chatWindow.pane })
            else
                sourceComponent = emptyScreen
        }
    }
    Component {
        id: emptyScreen
        Item {}
    }

    ModalHost {}
}
