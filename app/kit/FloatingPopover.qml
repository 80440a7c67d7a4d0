import QtQuick
import QtQuick.Templates as T
import Vusk.Kit

// Shows `card` in the window's overlay under `anchorItem` (by default the item it sits in) while
// `presented` is true. A press outside, Escape and the window losing activation close it by
// itself: `dismissed` then asks the owner to set its flag back, as does a refused opening. The card
// keeps the theme and text scale of its opening and closes itself through Env.closeFloating().
// `plain` wraps a card that draws no surface of its own in a plain rounded one.
Item {
    id: popover
    property bool presented: false
    property Component card
    property bool plain: false
    property Item anchorItem: parent
    readonly property alias controller: controller
    readonly property alias popup: popup
    readonly property Item cardItem: loader.item as Item
    signal dismissed()

    visible: false

    FloatingController {
        id: controller
        onSelfClosed: popover.dismissed()
        onOpenChanged: open ? popup.open() : popup.close()
    }

    onPresentedChanged: presented ? show() : controller.hide()
    Component.onDestruction: {
        EscapeGate.close(popover)
        controller.hide()
    }

    function show() {
        const overlay = popup.parent
        // A refusal sets the owner's flag back once this change of it is through. (Qt 6.4's QtQml
        // types declare Qt.callLater a QJSValue property, not a method.)
        if (!anchorItem || !overlay || !anchorItem.Window.window) { Qt.callLater(dismissed); return } // qmllint disable type
        // The card is made afresh at each opening, with the owner's surroundings of that moment.
        loader.Env.theme = popover.Env.theme
        loader.Env.textScale = popover.Env.textScale
        loader.active = true
        const area = anchorItem.mapToItem(overlay, 0, 0, anchorItem.width, anchorItem.height)
        if (!controller.show(area, Qt.size(frame.implicitWidth, frame.implicitHeight),
                             Qt.size(overlay.width, overlay.height), LayoutScale.value)) {
            loader.active = false
            Qt.callLater(dismissed) // qmllint disable type
            return
        }
        controller.follow(anchorItem, overlay)
    }

    function close() {
        controller.hide()
        dismissed()
    }

    Connections {
        target: popover.Window.window
        function onActiveChanged() {
            if (!popover.Window.window.active && controller.open) popup.close()
        }
    }

    T.Popup {
        id: popup
        parent: T.Overlay.overlay
        x: controller.position.x
        y: controller.position.y
        padding: 0
        margins: -1
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        modal: false
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        background: null
        onOpened: {
            EscapeGate.open(popover)
            if (loader.item) (loader.item as Item).forceActiveFocus()
        }
        onClosed: {
            EscapeGate.close(popover)
            if (controller.open) controller.selfClose()
            loader.active = false
        }

        contentItem: frame
    }

    // The popup's content, held here with no parent, so that the popup takes it into its own item.
    readonly property Item frameItem: Item {
        id: frame
        objectName: "floatingFrame"
        implicitWidth: loader.item ? (loader.item as Item).implicitWidth : 0
        implicitHeight: loader.item ? (loader.item as Item).implicitHeight : 0
        onImplicitHeightChanged: controller.resize(Qt.size(implicitWidth, implicitHeight))
        onImplicitWidthChanged: controller.resize(Qt.size(implicitWidth, implicitHeight))

        Rectangle {
            objectName: "plainChrome"
            visible: popover.plain
            anchors.fill: parent
            radius: Kit.r(8)
            color: loader.Env.theme.modalSurface
            border.width: 1
            border.color: loader.Env.theme.hairline
        }
        Loader {
            id: loader
            active: false
            focus: true
            sourceComponent: popover.card
            Env.fontSize: 13
            Env.fontWeight: Kit.regular
            Env.foreground: Env.theme.text
            Env.closeModalAction: function() {}
            Env.closeFloatingAction: function() { popover.close() }
        }
    }
}
