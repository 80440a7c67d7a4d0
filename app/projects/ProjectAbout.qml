import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The project's name as a large title edited in place, and its about text: styled paragraphs
// until clicked, then a growing editor. Leaving a field saves it (AboutDraft); so does the
// section going away.
Column {
    id: section
    property var info
    readonly property string prompt: "What is this project? Start with one line, then add why now and what done looks like."
    readonly property color body: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)

    spacing: Kit.r(12)
    onVisibleChanged: if (!visible) draft.disappear()
    Component.onDestruction: draft.disappear()

    AboutDraft {
        id: draft
        objectName: "draft"
        app: SessionCore
        info: section.info
        onEditingChanged: if (editing) Qt.callLater(editor.forceActiveFocus)
    }
    // Takes the focus when a field gives it up (Return, Escape).
    Item { id: sink; objectName: "focusSink"; width: 0; height: 0; activeFocusOnTab: false }

    C.TextArea {
        id: nameField
        objectName: "nameField"
        width: parent.width
        padding: 0
        leftPadding: 0
        rightPadding: 0
        background: Item {}
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        placeholderText: "Project name"
        placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(28, Env.textScale)
        font.weight: Font.Bold
        font.letterSpacing: -0.4
        color: Env.theme.text
        text: draft.name
        onTextChanged: if (text !== draft.name) draft.name = text
        onActiveFocusChanged: {
            if (activeFocus) draft.focus = AboutDraft.Name
            // Another window taking the focus saves nothing.
            else if (draft.focus === AboutDraft.Name && Window.active) draft.focus = AboutDraft.None
        }
        Keys.onReturnPressed: sink.forceActiveFocus()
        Keys.onEnterPressed: sink.forceActiveFocus()
        Accessible.name: "Project name"
    }

    // The read view: the whole rectangle takes the click.
    Item {
        id: read
        objectName: "aboutRead"
        visible: !draft.editing
        width: parent.width
        height: visible ? paragraphs.height : 0
        Accessible.role: Accessible.Button
        Accessible.name: draft.about.length > 0 ? "About: " + draft.about : "Add About"

        Column {
            id: paragraphs
            width: parent.width
            spacing: Kit.r(12)
            VText {
                objectName: "aboutPrompt"
                visible: repeater.count === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: section.prompt
                textFormat: Text.PlainText
                size: 15
                color: Kit.alpha(Env.theme.muted, 0.68)
            }
            Repeater {
                id: repeater
                model: ProjectKit.aboutParagraphs(draft.about, Env.theme.text.toString())
                // The one text read as markup: built in C++ from escaped runs.
                VText {
                    required property var modelData
                    objectName: "paragraph"
                    width: paragraphs.width
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: modelData.html
                    size: modelData.lead ? 15 : 14
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.round(TextSize.fontSize(size, Env.textScale) * 1.25) + Kit.r(modelData.lead ? 8 : 7) - Kit.r(4)
                    color: modelData.lead ? Env.theme.text : section.body
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.IBeamCursor
            onClicked: draft.edit()
            C.ToolTip.visible: containsMouse
            C.ToolTip.text: "Edit About"
            C.ToolTip.delay: 600
        }
    }

    // The editor grows with its text.
    Rectangle {
        id: editorBox
        objectName: "aboutEditor"
        visible: draft.editing
        x: -Kit.r(8)
        width: parent.width + 2 * Kit.r(8)
        height: visible ? editor.implicitHeight + 2 * Kit.r(4) : 0
        radius: Kit.r(6)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
        Accessible.name: "About"

        C.TextArea {
            id: editor
            objectName: "aboutField"
            x: Kit.r(3)
            y: Kit.r(4)
            width: parent.width - 2 * Kit.r(3)
            leftPadding: Kit.r(5)
            rightPadding: Kit.r(5)
            topPadding: 0
            bottomPadding: 0
            background: Item {}
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            placeholderText: section.prompt
            placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
            font.family: "Inter"
            font.pixelSize: TextSize.fontSize(14, Env.textScale)
            color: Env.theme.text
            text: draft.about
            onTextChanged: if (text !== draft.about) draft.about = text
            onActiveFocusChanged: {
                if (activeFocus) draft.focus = AboutDraft.About
                else if (draft.focus === AboutDraft.About && Window.active) draft.focus = AboutDraft.None
            }
            Keys.onEscapePressed: sink.forceActiveFocus()
            Accessible.name: "About"
        }
    }
}
