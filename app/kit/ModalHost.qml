import QtQuick
import Vusk.Kit

// The window's one modal: put it last over the window's whole content. It shows the slot of its
// window (the chat pane's, else the main one), dims the window behind a backdrop that takes every
// click, and closes the modal on Escape.
Item {
    id: host
    anchors.fill: parent
    z: 1000

    ModalHostLogic {
        id: logic
        host: host
        onCurrentIdChanged: host.show()
    }

    readonly property bool showing: logic.currentId.length > 0
    property string loadedId

    function show() {
        if (logic.currentId.length === 0) return
        if (logic.currentId === loadedId) return
        loadedId = logic.currentId
        loader.setSource(logic.current.source, logic.contentProperties())
    }

    Component.onCompleted: show()

    MouseArea {
        objectName: "backdrop"
        anchors.fill: parent
        enabled: host.showing
        visible: host.showing || opacity > 0
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
        opacity: host.showing ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Rectangle {
            anchors.fill: parent
            color: Env.theme.backdrop
        }
    }

    FocusScope {
        id: frame
        objectName: "cardFrame"
        visible: host.showing || opacity > 0
        opacity: host.showing ? 1 : 0
        scale: host.showing ? 1 : 0.98
        transformOrigin: Item.Top
        width: parent.width
        height: parent.height
        Behavior on opacity {
            NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on scale {
            NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        onVisibleChanged: if (!visible) { loader.source = ""; host.loadedId = "" }

        Loader {
            id: loader
            objectName: "card"
            focus: true
            x: Math.round((frame.width - width) / 2)
            y: Kit.r(92)
            width: item ? Math.min((item as Item).implicitWidth, frame.width - 2 * Kit.r(24)) : 0
            // The height a card may take and still keep its bottom inset.
            Env.modalRoom: Math.max(0, frame.height - y - Kit.r(24))
            Env.chatPane: logic.current ? logic.current.chatPane : null
            Env.closeModalAction: function() { logic.close(host.loadedId) }
            onLoaded: {
                const id = host.loadedId
                // The content closes its own modal, also once another one has replaced it.
                item.Env.closeModalAction = function() { logic.close(id) }
                if (logic.signalsDone(item)) item.done.connect((result) => logic.deliver(id, result))
                item.focus = true
                item.forceActiveFocus()
            }
        }
    }
}
