import QtQuick
import Vusk.Kit
import Vusk.Chat

// The people of a direct conversation, from the pane's current header; its buttons close the
// panel and tell the screen what to open next ("add" or "leave").
ModalPanel {
    id: panel
    objectName: "peoplePanel"
    property ChatPane pane
    property string channelId
    property string crumbName
    signal done(var result)
    crumb: ({ name: crumbName, symbol: "person.2" })
    title: "People"
    size: ModalSize.Small

    ChannelHeaderLogic { id: logic; pane: panel.pane; channelId: panel.channelId }

    PeopleList {
        visible: logic.hasInfo
        width: parent.width
        logic: logic
        onAddAsked: { Env.closeModal(); panel.done("add") }
        onLeaveAsked: { Env.closeModal(); panel.done("leave") }
    }
}
