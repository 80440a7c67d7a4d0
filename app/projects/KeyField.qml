import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// The project's task key, cleaned as it is typed and saved on Return or when the field is left.
C.TextField {
    id: field
    objectName: "keyField"
    property string projectId
    property string key

    width: Math.min(Kit.r(90), implicitWidth)
    implicitWidth: Kit.r(90)
    padding: 0
    leftPadding: 0
    rightPadding: 0
    background: Item {}
    placeholderText: "Key"
    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
    font.family: "Inter"
    font.pixelSize: TextSize.fontSize(Env.fontSize, Env.textScale)
    color: Env.theme.text
    text: keyDraft.draft
    Accessible.name: "Key"
    C.ToolTip.visible: hover.hovered
    C.ToolTip.text: keyDraft.tip
    C.ToolTip.delay: 600

    // Both change with one record: taken together once they have.
    function sync() { keyDraft.setProject(projectId, key) }
    // Qt 6.4's type file declares Qt.callLater a property: its lint is wrong to flag the call.
    onProjectIdChanged: Qt.callLater(sync) // qmllint disable type
    onKeyChanged: Qt.callLater(sync) // qmllint disable type
    Component.onCompleted: sync()
    onTextEdited: {
        // A composed character waits until it is committed.
        if (preeditText.length > 0) return
        const at = keyDraft.edited(text, cursorPosition)
        if (text !== keyDraft.draft) text = keyDraft.draft
        cursorPosition = at
    }
    onAccepted: keyDraft.save()
    // Another window taking the focus saves nothing.
    onActiveFocusChanged: if (activeFocus || Window.active) keyDraft.focused = activeFocus

    HoverHandler { id: hover }
    KeyDraft { id: keyDraft; app: SessionCore }
}
