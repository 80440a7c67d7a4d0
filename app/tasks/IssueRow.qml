import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// One task in a list: priority, key, status, title and sub-task progress, then up to three
// labels, the size, the due day and the assignee. A click opens it, a secondary click or the
// Menu key opens its menu; a drag carries its id under `preview`. Pending tasks show faded.
FocusScope {
    id: row
    property var issue
    property string speech
    property DragPreview preview
    property IssueMenu menu
    readonly property bool hovering: face.hovered

    implicitHeight: face.implicitHeight
    opacity: issue && issue.pending ? 0.6 : 1
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: speech
    Accessible.onPressAction: open()

    function open() { TasksState.open(issue.id) }
    function showMenu() { if (menu) menu.openFor(issue.id) }

    Keys.onReturnPressed: open()
    Keys.onSpacePressed: open()
    Keys.onMenuPressed: showMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            showMenu()
            event.accepted = true
        }
    }

    IssueRowItem {
        id: face
        anchors.fill: parent
        issue: row.issue
        layoutScale: LayoutScale.value
        textScale: Env.textScale
        fontWeight: Env.fontWeight
        theme: Env.theme
        ink: Env.foreground
        background: Env.theme.window
        focusRing: row.activeFocus
    }
    // The assignee's name over the avatar, made while the pointer is there.
    Loader {
        active: face.avatarHovered
        sourceComponent: Item {
            x: face.avatarBox.x
            y: face.avatarBox.y
            width: face.avatarBox.width
            height: face.avatarBox.height
            ToolTip.visible: true
            ToolTip.text: face.assignee
            ToolTip.delay: 600
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onTapped: (point, button) => {
            if (button === Qt.RightButton) {
                row.showMenu()
            } else {
                row.forceActiveFocus()
                row.open()
            }
        }
    }
    DragHandler {
        target: null
        // A scroller under the pointer must not take the drag over.
        grabPermissions: PointerHandler.TakeOverForbidden
        enabled: row.preview !== null
        onActiveChanged: active ? row.preview.start(row.issue, centroid.scenePosition)
                                : row.preview.finish()
        onCentroidChanged: if (active) row.preview.follow(centroid.scenePosition)
    }
}
