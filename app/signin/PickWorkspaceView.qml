import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.SignIn

// Where to work: invitations, workspaces open to the person's domain and deleted ones, each with
// one action, and a new workspace below.
OnboardingPage {
    id: view
    objectName: "pickWorkspaceView"
    property string workspaceId
    property bool creating
    property int firstStep
    property string code

    columnWidth: 480
    alignment: Qt.AlignLeft
    topBar: Component {
        Item {
            Row {
                objectName: "backButton"
                visible: picker.backTitle.length > 0
                anchors.left: parent.left
                anchors.leftMargin: Kit.r(80)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(4)
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: 10; color: Env.theme.accent }
                VText { text: picker.backTitle; size: 12; weight: Kit.medium; color: Env.theme.accent }
                TapHandler { onTapped: picker.back() }
            }
            SignedInAs {
                anchors.verticalCenter: parent.verticalCenter
                email: picker.email
                action: "Sign out"
                onActivated: picker.signOut()
            }
        }
    }

    WorkspacePicker { id: picker; app: SessionCore }
    Component.onCompleted: picker.load()
    Shortcut {
        sequence: "Esc"
        enabled: picker.backTitle.length > 0
        onActivated: picker.back()
    }

    VuskMark { size: 40 }
    Item { width: 1; height: Kit.r(20) }
    VText {
        text: "Pick a workspace"
        size: 24
        weight: Kit.semibold
        font.letterSpacing: -0.24
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: Kit.r(8) }
    VText {
        width: parent.width
        id: explanation
        text: "You can belong to several and switch between them from the top of the rail."
        size: 14
        color: Env.theme.muted
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: explanationMetrics.height + Kit.r(3)
        FontMetrics { id: explanationMetrics; font: explanation.font }
    }
    Item { width: 1; height: Kit.r(16); visible: picker.pickNote.length > 0 }
    Rectangle {
        objectName: "pickNote"
        visible: picker.pickNote.length > 0
        width: parent.width
        height: note.implicitHeight + 2 * Kit.r(10)
        radius: Kit.r(8)
        color: Pace.slippingFill
        VText {
            id: note
            x: Kit.r(14)
            y: Kit.r(10)
            width: parent.width - 2 * Kit.r(14)
            text: picker.pickNote
            size: 13
            color: Pace.slippingText
            wrapMode: Text.Wrap
        }
    }

    Item {
        visible: !picker.loaded
        width: parent.width
        height: Kit.r(28) * 2 + busyMark.height
        BusyIndicator { id: busyMark; anchors.centerIn: parent; implicitWidth: Kit.r(20); implicitHeight: Kit.r(20); running: parent.visible }
    }

    Repeater {
        model: picker.sections
        delegate: Column {
            objectName: "section" + index
            required property int index
            required property var modelData
            width: view.width > 0 ? Kit.r(view.columnWidth) : 0
            Item { width: 1; height: Kit.r(modelData.top) }
            VText {
                text: modelData.title
                size: 11
                weight: Kit.semibold
                font.letterSpacing: 0.66
                color: Env.theme.muted
            }
            Item { width: 1; height: Kit.r(8) }
            OnboardingCard {
                Repeater {
                    model: modelData.rows
                    delegate: Column {
                        required property int index
                        required property var modelData
                        width: parent ? parent.width : 0
                        RowSplit { visible: index > 0 }
                        Item {
                            objectName: "row." + modelData.workspaceId
                            width: parent.width
                            height: Math.max(tileBox.height, texts.implicitHeight, action.height) + 2 * Kit.r(12)
                            WorkspaceTile {
                                id: tileBox
                                x: Kit.r(14)
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.name
                                iconId: modelData.iconId
                                color: Theme.color(modelData.color)
                                size: 36
                                cornerRadius: 9
                            }
                            Column {
                                id: texts
                                anchors.left: tileBox.right
                                anchors.leftMargin: Kit.r(12)
                                anchors.right: action.left
                                anchors.rightMargin: Kit.r(12)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Kit.r(2)
                                VText { width: parent.width; text: modelData.name; size: 14; weight: Kit.semibold; elide: Text.ElideRight }
                                VText { objectName: "line"; width: parent.width; text: modelData.line; size: 12; color: Env.theme.muted; elide: Text.ElideRight }
                            }
                            OnboardingButton {
                                id: action
                                objectName: "action"
                                anchors.right: parent.right
                                anchors.rightMargin: Kit.r(14)
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.action
                                kind: modelData.primary ? "primary" : "secondary"
                                minHeight: 32
                                size: 13
                                enabled: picker.busy.length === 0
                                leading: picker.busy === modelData.workspaceId ? rowSpinner : null
                                onClicked: picker.act(modelData.workspaceId)
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: rowSpinner
        BusyIndicator { implicitWidth: Kit.r(12); implicitHeight: Kit.r(12); running: true }
    }

    Item {
        visible: picker.loaded
        width: parent.width
        height: picker.anyRows ? orLine.implicitHeight + 2 * Kit.r(22) : Kit.r(28)
        OrDivider { id: orLine; visible: picker.anyRows; y: Kit.r(22) }
    }
    OnboardingButton {
        objectName: "create"
        text: "Create a new workspace"
        kind: "secondary"
        minHeight: 40
        fullWidth: true
        size: 14
        leading: Component { SymbolIcon { name: "plus"; size: 12; color: Env.theme.text } }
        onClicked: picker.create()
    }
    Item { width: 1; height: Kit.r(12) }
    OnboardingError { objectName: "error"; message: picker.error }
}
