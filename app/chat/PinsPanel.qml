import QtQuick
import Vusk.Kit
import Vusk.Chat

// The header's pinned-messages panel: the live list of the pane it is given.
ModalPanel {
    id: panel
    objectName: "pinsPanel"
    property ChatPane pane
    property string channelId
    signal done(var result)
    crumb: ({ name: logic.crumbName, symbol: logic.crumbSymbol })
    title: "Pinned messages"
    size: ModalSize.Small

    ChannelHeaderLogic { id: logic; pane: panel.pane; channelId: panel.channelId }

    PinnedList {
        width: parent.width
        pane: panel.pane
        close: function() { Env.closeModal() }
    }
}
