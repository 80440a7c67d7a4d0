import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Chat

// A pop-out window's content: the channel screen over the window's own pane while the channel is
// in the sidebar or readable, else nothing. It names the window and closes it when a reload
// finds the channel, its workspace or every workspace gone.
Item {
    id: content
    objectName: "chatWindowContent"
    property string channelId
    property ChatPane pane
    readonly property alias logic: logic

    ChatWindowLogic { id: logic; pane: content.pane; channelId: content.channelId }

    Binding {
        target: content.Window.window
        when: content.Window.window !== null
        property: "title"
        value: logic.title
    }
    Connections {
        target: SessionCore
        function onReloadsChanged() {
            if (logic.closes() && content.Window.window) content.Window.window.close()
        }
    }

    Loader {
        objectName: "chatWindowScreen"
        anchors.fill: parent
        active: logic.showsScreen
        sourceComponent: ChannelView {
            channelId: content.channelId
        }
    }
}
