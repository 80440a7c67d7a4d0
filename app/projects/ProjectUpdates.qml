import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Projects

// The updates: the prompt or the composer for a new one, the newest update in full with its
// comments, and the older ones as rows that open on a click. Posting closes the composer before
// the server answers.
Column {
    id: section
    property var info
    property bool writing: false
    property int health: 1
    // The older updates that are open, by id.
    property var opened: ({})
    readonly property var updates: info ? info.updates : []
    // Keyed by id: a new record keeps the older updates' rows, their open state and typed comments.
    ProjectLists { id: lists; info: section.info; window: section.Window.window }
    readonly property int projectHealth: info && info.health !== undefined ? info.health : 1
    readonly property var highlighted: Shared.highlightedComment
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    readonly property bool canPost: ProjectKit.trimmed(editor.display).length > 0

    spacing: Kit.r(12)

    function openLinked() {
        const ids = ProjectKit.updatesHolding(info, highlighted)
        if (ids.length === 0) return
        const next = Object.assign({}, opened)
        for (const id of ids) next[id] = true
        opened = next
    }
    function toggle(id) {
        const next = Object.assign({}, opened)
        if (next[id]) delete next[id]
        else next[id] = true
        opened = next
    }
    function startWriting() {
        health = projectHealth
        writing = true
        field.focusField()
    }
    function cancel() {
        writing = false
        editor.load("")
    }
    function post() {
        const body = ProjectKit.trimmed(editor.markup)
        if (body.length === 0) return
        const chosen = health
        editor.load("")
        writing = false
        ProjectsState.postUpdate(info.id, body, chosen)
    }

    Component.onCompleted: {
        health = projectHealth
        openLinked()
    }
    onHighlightedChanged: openLinked()

    ChipEditor { id: editor }

    SectionHeading { title: "Updates" }

    // The prompt.
    Rectangle {
        objectName: "prompt"
        visible: !section.writing
        width: parent.width
        height: visible ? Math.max(Kit.r(40), promptRow.implicitHeight) : 0
        radius: Kit.r(10)
        color: "transparent"
        border.width: 1
        border.color: section.line
        Accessible.role: Accessible.Button
        Accessible.name: "Post an update"
        Row {
            id: promptRow
            x: Kit.r(12)
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * Kit.r(12)
            spacing: Kit.r(10)
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                name: CommentKit.meName(SessionCore, SessionCore.members)
                size: 20
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - promptChip.width - parent.spacing
                text: "How is the project going?"
                textFormat: Text.PlainText
                size: 13
                elide: Text.ElideRight
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            HealthChip {
                id: promptChip
                anchors.verticalCenter: parent.verticalCenter
                health: section.projectHealth
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: section.startWriting()
            C.ToolTip.visible: containsMouse
            C.ToolTip.text: "Post an update"
            C.ToolTip.delay: 600
        }
    }

    // The composer.
    Rectangle {
        objectName: "composer"
        visible: section.writing
        width: parent.width
        height: visible ? composerColumn.implicitHeight + 2 * Kit.r(12) : 0
        radius: Kit.r(10)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.accent, 0.5)

        Column {
            id: composerColumn
            x: Kit.r(12)
            y: Kit.r(12)
            width: parent.width - 2 * Kit.r(12)
            spacing: Kit.r(10)
            ChipTextField {
                id: field
                objectName: "composerField"
                width: parent.width
                editor: editor
                placeholder: "How is the project going?"
                size: 14
                minLines: 3
                maxLines: 12
                lineSpacing: 7
                returnSends: false
                cancel: function() { section.cancel() }
            }
            // Ahead of the field's own Return, which adds a line.
            Shortcut {
                sequences: ["Ctrl+Return", "Ctrl+Enter"]
                enabled: section.writing && field.focused
                onActivated: if (section.canPost) section.post()
            }
            ChipPicker {
                width: parent.width
                editor: editor
                focused: field.focused
            }
            Item {
                width: parent.width
                height: Math.max(healthButton.height, postButton.height)
                PropertyButton {
                    id: healthButton
                    objectName: "healthPicker"
                    x: -Kit.r(7)
                    anchors.verticalCenter: parent.verticalCenter
                    style: "row"
                    help: "How the project is going"
                    label: Component {
                        Row {
                            spacing: Kit.r(4)
                            HealthChip { anchors.verticalCenter: parent.verticalCenter; health: section.health }
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.down"
                                size: 9
                                color: Env.theme.muted
                            }
                        }
                    }
                    content: Component {
                        PickerList {
                            objectName: "healthList"
                            options: [
                                { id: "On track", title: "On track", swatch: Pace.steadyText },
                                { id: "At risk", title: "At risk", swatch: Pace.slippingText },
                                { id: "Off track", title: "Off track", swatch: Pace.stalledText }]
                            selected: [ProjectKit.healthTitle(section.health)]
                            onPick: (id) => section.health = ProjectKit.healthNamed(id)
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Kit.r(8)
                    QuietButton {
                        objectName: "cancelUpdate"
                        text: "Cancel"
                        onClicked: section.cancel()
                    }
                    PrimaryButton {
                        id: postButton
                        objectName: "postUpdate"
                        text: "Post update"
                        enabled: section.canPost
                        C.ToolTip.visible: hovered
                        C.ToolTip.text: "Post update (Ctrl+Return)"
                        onClicked: section.post()
                    }
                }
            }
        }
    }

    LatestUpdate {
        objectName: "latest"
        visible: section.updates.length > 0
        width: parent.width
        update: section.updates.length > 0 ? section.updates[0] : undefined
    }
    UpdateComments {
        objectName: "latestComments"
        visible: section.updates.length > 0
        width: parent.width
        update: section.updates.length > 0 ? section.updates[0] : undefined
        projectId: section.info ? section.info.id : ""
    }
    Repeater {
        model: lists.olderUpdates
        OlderUpdate {
            required property var record
            objectName: "older"
            width: section.width
            update: record
            projectId: section.info ? section.info.id : ""
            open: section.opened[record.id] === true
            onToggle: section.toggle(record.id)
        }
    }
}
