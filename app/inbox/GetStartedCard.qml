import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The checklist of the setup steps left for later, in the inbox's empty preview.
Column {
    id: card
    readonly property InboxState inbox: InboxState
    // The row whose step shows in the modal, none at first.
    property var open: undefined
    // Its id, set before `open`: the presenter takes the source and properties the moment its
    // item arrives, so they must already be the step's.
    property string openId
    spacing: Kit.r(16)

    // The setup flow's step, alone in a modal; finishing it takes it off the skipped steps.
    ModalPresenter {
        objectName: "stepPresenter"
        source: card.openId.length > 0 ? card.inbox.stepView(card.openId) : ""
        properties: card.openId.length > 0 ? {
            chrome: "modal",
            workspaceId: SessionCore.workspaceId ?? "",
            creating: card.openId === "theme",
            done: function() { card.finish(card.openId) }
        } : ({})
        item: card.open
        onItemChanged: if ((item === undefined || item === null) && card.open !== undefined) card.open = undefined
    }
    function finish(id) {
        card.open = undefined
        card.inbox.finishStep(id)
    }

    Item {
        width: Kit.r(560)
        height: Math.max(title.implicitHeight, dismiss.implicitHeight)
        VText {
            id: title
            objectName: "cardTitle"
            text: card.inbox.getStartedTitle
            size: 20
            weight: Kit.semibold
            Accessible.role: Accessible.Heading
        }
        OnboardingButton {
            id: dismiss
            objectName: "dismiss"
            anchors.right: parent.right
            text: "Dismiss"
            kind: "ghost"
            minHeight: 28
            size: 12
            C.ToolTip.text: "Hide Get started. Everything here is also in Settings."
            C.ToolTip.visible: hovered
            onClicked: card.inbox.dismiss()
        }
    }
    Row {
        spacing: Kit.r(10)
        Rectangle {
            objectName: "progressBar"
            anchors.verticalCenter: parent.verticalCenter
            width: Kit.r(200)
            height: Kit.r(6)
            radius: height / 2
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
            Rectangle {
                objectName: "progressFill"
                width: parent.width * card.inbox.getStartedDone / 5
                height: parent.height
                radius: height / 2
                color: Env.theme.accent
            }
        }
        VText {
            objectName: "progress"
            anchors.verticalCenter: parent.verticalCenter
            text: card.inbox.getStartedDone + " of 5 done"
            size: 12
            color: Env.theme.muted
        }
    }
    Rectangle {
        width: Kit.r(560)
        height: column.implicitHeight
        radius: Kit.r(12)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
        Column {
            id: column
            width: parent.width
            padding: Kit.r(6)
            spacing: Kit.r(2)
            Repeater {
                model: card.inbox.getStartedRows
                C.AbstractButton {
                    required property var modelData
                    objectName: "step_" + modelData.id
                    width: column.width - 2 * column.padding
                    enabled: !modelData.done
                    hoverEnabled: !modelData.done
                    // A step whose view is not built opens nothing.
                    onClicked: {
                        if (modelData.done || card.inbox.stepView(modelData.id).length === 0) return
                        card.openId = modelData.id
                        card.open = { id: modelData.id, title: modelData.title, detail: modelData.detail }
                    }
                    Accessible.name: modelData.title + (modelData.done ? ", done" : "")
                    implicitHeight: contentItem.children[0].implicitHeight + 2 * Kit.r(10)
                    background: Rectangle {
                        radius: Kit.r(8)
                        color: modelData.next ? Kit.alpha(Env.theme.accent, Env.theme.isDark ? 0.14 : 0.05)
                                              : "transparent"
                    }
                    // The step's row carries no id: an id under a deferred property would make the
                    // item at once.
                    contentItem: Item {
                        Row {
                            x: Kit.r(12)
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Kit.r(12)
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Kit.r(20)
                                height: width
                                radius: width / 2
                                color: modelData.done ? Env.theme.accent : "transparent"
                                border.width: modelData.done ? 0 : modelData.next ? 2 : 1.5
                                border.color: modelData.next ? Env.theme.accent
                                            : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
                                SymbolIcon {
                                    visible: modelData.done
                                    anchors.centerIn: parent
                                    name: "checkmark"
                                    size: 10
                                    color: Env.theme.onAccent
                                }
                            }
                            Column {
                                spacing: Kit.r(2)
                                VText {
                                    text: modelData.title
                                    weight: Kit.semibold
                                    color: modelData.done ? Env.theme.muted : Env.theme.text
                                    font.strikeout: modelData.done
                                }
                                VText {
                                    text: modelData.detail
                                    size: 12
                                    color: Env.theme.muted
                                }
                            }
                        }
                        SymbolIcon {
                            visible: !modelData.done
                            anchors.right: parent.right
                            anchors.rightMargin: Kit.r(12)
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 11
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                    }
                }
            }
        }
    }
}
