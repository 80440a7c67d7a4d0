import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A side pane with a divider on its `leading` (or trailing) edge that the person drags; the width
// is kept per `key`. Content goes inside.
Item {
    id: pane
    property string key
    property bool leading: true
    property real ideal: 360
    property real minimum: 300
    property real maximum: 560
    property color line: Env.theme.hairline
    default property alias content: body.data
    readonly property alias logic: logic
    readonly property real dividerWidth: Kit.r(1)

    implicitWidth: logic.shownWidth + dividerWidth

    ResizablePaneLogic {
        id: logic
        key: pane.key
        leading: pane.leading
        ideal: pane.ideal
        minimum: pane.minimum
        maximum: pane.maximum
        scale: Env.textScale
    }

    Item {
        id: body
        objectName: "body"
        x: pane.leading ? pane.dividerWidth : 0
        width: logic.shownWidth
        height: parent.height
        clip: true
    }

    Item {
        id: divider
        objectName: "divider"
        z: 1
        x: pane.leading ? 0 : logic.shownWidth
        width: pane.dividerWidth
        height: parent.height
        readonly property bool active: grip.containsMouse || logic.dragging
        Accessible.role: Accessible.Slider
        Accessible.name: "Resize"
        Accessible.onIncreaseAction: logic.adjust(20)
        Accessible.onDecreaseAction: logic.adjust(-20)
        Rectangle {
            objectName: "line"
            anchors.horizontalCenter: parent.horizontalCenter
            width: divider.active ? 2 : Kit.r(1)
            height: parent.height
            color: divider.active ? Kit.alpha(Env.theme.accent, 0.6) : pane.line
        }
        MouseArea {
            id: grip
            objectName: "grip"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 9
            height: parent.height
            hoverEnabled: true
            cursorShape: Qt.SizeHorCursor
            preventStealing: true
            property real pressX: 0
            property bool moved: false
            onPressed: (mouse) => { pressX = mapToGlobal(mouse.x, 0).x; moved = false }
            onPositionChanged: (mouse) => {
                if (!pressed) return
                const dx = mapToGlobal(mouse.x, 0).x - pressX
                if (!moved && Math.abs(dx) < 1) return
                moved = true
                logic.dragTo(dx)
            }
            onReleased: logic.dragEnded()
            onCanceled: logic.dragEnded()
            onDoubleClicked: logic.reset()
            ToolTip.visible: containsMouse && !pressed
            ToolTip.text: "Drag to resize. Double-click to reset."
            ToolTip.delay: 800
        }
    }
}
