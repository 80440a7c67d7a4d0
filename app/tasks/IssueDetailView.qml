import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.RichText
import Vusk.Tasks

// The task screen: the header with the project, the key and the menu; a scrolling column with
// the parent link, the title, the description, the sub-tasks and the activity; the properties
// panel at the right. Title and description are saved when editing ends or the screen goes.
Item {
    id: view
    objectName: "issueDetail"
    property string screenId
    readonly property alias logic: logic
    readonly property var sizes: IssueKit.detailSizes(LayoutScale.value)
    readonly property var listSizes: IssueKit.listSizes(LayoutScale.value)
    readonly property var detail: logic.detail
    readonly property var issue: logic.issue

    IssueDetailLogic {
        id: logic
        app: SessionCore
        issueId: view.screenId
        editor: descEditor
        titleFocused: titleHold.held
        descFocused: descHold.held
        window: view.Window.window
        subRoom: scroll.height - subList.y - subHeading.height
        subRowHeight: view.listSizes.rowHeight
        onFocusSub: subField.forceActiveFocus()
    }
    ChipEditor { id: descEditor }
    FocusHold { id: titleHold; target: titleField }
    FocusHold { id: descHold; target: descField.textArea }
    Component.onDestruction: logic.leave()

    VText {
        objectName: "missing"
        visible: !logic.shown
        anchors.centerIn: parent
        text: "This task isn't on this device."
        color: Env.theme.muted
    }

    Row {
        visible: logic.shown
        anchors.fill: parent

        Item {
            id: main
            width: view.width - divider.width - panel.width
            height: view.height

            PageHeader {
                id: header
                objectName: "header"
                width: parent.width
                crumbs: view.issue ? [{ title: view.issue.project.name, color: Theme.color(view.issue.project.color),
                                        action: function() { logic.openProject() } },
                                      { title: view.issue.identifier }] : []
                C.BusyIndicator {
                    objectName: "saving"
                    visible: !!(view.issue && view.issue.pending)
                    running: visible
                    implicitWidth: Kit.r(16)
                    implicitHeight: Kit.r(16)
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    padding: 0
                    C.ToolTip.text: "Saving"
                    C.ToolTip.visible: savingHover.hovered
                    HoverHandler { id: savingHover }
                }
                HoverButton {
                    id: more
                    objectName: "more"
                    Accessible.name: "More"
                    contentItem: Item {
                        implicitWidth: Kit.r(28)
                        implicitHeight: Kit.r(28)
                        SymbolIcon { anchors.centerIn: parent; name: "ellipsis"; size: 14; color: Env.theme.muted }
                    }
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    onClicked: if (view.issue) taskMenu.openAt(view.issue.id, more)
                }
            }
            IssueMenu { id: taskMenu }

            C.ScrollView {
                id: scroll
                objectName: "scroll"
                y: header.height
                width: parent.width
                height: parent.height - header.height
                contentWidth: availableWidth
                C.ScrollBar.vertical.policy: C.ScrollBar.AsNeeded

                Column {
                    id: content
                    objectName: "content"
                    readonly property real room: scroll.availableWidth - 2 * view.sizes.columnPadH
                    width: Math.max(0, Math.min(view.sizes.columnMax, room))
                    x: view.sizes.columnPadH + Math.max(0, (room - width) / 2)
                    topPadding: view.sizes.columnPadV
                    bottomPadding: view.sizes.columnPadV
                    spacing: view.sizes.spacing

                    // The parent of a sub-task.
                    HoverButton {
                        objectName: "parentLink"
                        visible: !!(view.detail && view.detail.parent)
                        onClicked: logic.openParent()
                        contentItem: Row {
                            spacing: Kit.r(6)
                            Env.fontSize: 12
                            VText { text: "Subtask of"; color: Env.theme.muted; anchors.verticalCenter: parent.verticalCenter }
                            StatusIcon {
                                status: view.detail && view.detail.parent ? view.detail.parent.state : undefined
                                size: 12
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            VText {
                                text: view.detail && view.detail.parent ? view.detail.parent.identifier : ""
                                color: Env.theme.muted
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            VText {
                                text: view.detail && view.detail.parent ? view.detail.parent.title : ""
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }

                    TextEdit {
                        id: titleField
                        objectName: "titleField"
                        width: content.width
                        text: logic.title
                        onTextChanged: logic.title = text
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        font.family: "Inter"
                        font.pixelSize: TextSize.fontSize(24, Env.textScale)
                        font.weight: Kit.semibold
                        font.letterSpacing: -0.3
                        color: Env.theme.text
                        selectionColor: Kit.alpha(Env.theme.accent, 0.3)
                        selectedTextColor: Env.theme.text
                        Accessible.name: "Task title"
                        Keys.onReturnPressed: view.forceActiveFocus()
                        Keys.onEnterPressed: view.forceActiveFocus()
                        VText {
                            visible: titleField.length === 0 && titleField.preeditText.length === 0
                            text: "Task title"
                            font: titleField.font
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                    }

                    // The description: the editor, or while it has no focus and holds a reference, the
                    // rendered text over it in its place.
                    Column {
                        width: content.width
                        spacing: Kit.r(4)
                        Item {
                            width: parent.width
                            height: descField.height
                            ChipTextField {
                                id: descField
                                objectName: "descriptionField"
                                width: parent.width
                                editor: descEditor
                                placeholder: "Add a description…"
                                size: 14
                                minLines: 4
                                maxLines: 400
                                lineSpacing: 3
                                returnSends: false
                                cancel: function() { view.forceActiveFocus() }
                                opacity: logic.rendered ? 0 : 1
                            }
                            RichText {
                                objectName: "renderedDescription"
                                visible: logic.rendered
                                width: parent.width
                                text: logic.description
                                size: 14
                                lineHeight: 21
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: descField.focusField()
                                }
                            }
                        }
                        ChipPicker {
                            width: parent.width
                            editor: descEditor
                            focused: logic.descFocused
                        }
                    }

                    // Sub-tasks.
                    Column {
                        id: subList
                        objectName: "subIssues"
                        width: content.width
                        topPadding: Kit.r(8)
                        Item {
                            id: subHeading
                            width: parent.width
                            height: subHeader.implicitHeight + 2 * Kit.r(8)
                            Row {
                                id: subHeader
                                y: Kit.r(8)
                                spacing: Kit.r(8)
                                SectionLabel { title: "Subtasks"; anchors.verticalCenter: parent.verticalCenter }
                                VText {
                                    objectName: "subCount"
                                    visible: logic.subCount.length > 0
                                    text: logic.subCount
                                    size: 11
                                    color: Env.theme.muted
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            HoverButton {
                                objectName: "addSub"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                Accessible.name: "Add a subtask"
                                C.ToolTip.text: "Add a subtask"
                                C.ToolTip.visible: hovered
                                contentItem: Item {
                                    implicitWidth: Kit.r(22)
                                    implicitHeight: Kit.r(22)
                                    SymbolIcon { anchors.centerIn: parent; name: "plus"; size: 12; color: Env.theme.muted }
                                }
                                onClicked: {
                                    logic.addingSub = true
                                    subField.forceActiveFocus()
                                }
                            }
                        }
                        Repeater {
                            model: logic.subRows
                            IssueRow {
                                required issue
                                objectName: "sub." + issue.id
                                x: view.sizes.subRowInset
                                width: content.width - 2 * view.sizes.subRowInset
                                speech: issue.identifier + " " + issue.title
                                menu: taskMenu
                            }
                        }
                        Item {
                            objectName: "newSubRow"
                            visible: logic.addingSub
                            width: parent.width
                            height: visible ? subRow.implicitHeight + 2 * Kit.r(7) : 0
                            Row {
                                id: subRow
                                y: Kit.r(7)
                                width: parent.width
                                spacing: Kit.r(10)
                                StatusIcon {
                                    status: logic.subState
                                    size: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                C.TextField {
                                    id: subField
                                    objectName: "subField"
                                    width: parent.width - x
                                    anchors.verticalCenter: parent.verticalCenter
                                    background: Item {}
                                    padding: 0
                                    placeholderText: "Subtask title"
                                    placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                                    font.family: "Inter"
                                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                                    color: Env.theme.text
                                    text: logic.newSub
                                    onTextEdited: logic.newSub = text
                                    Keys.onReturnPressed: logic.addSub()
                                    Keys.onEnterPressed: logic.addSub()
                                    Keys.onEscapePressed: {
                                        logic.cancelSub()
                                        view.forceActiveFocus()
                                    }
                                }
                            }
                        }
                    }

                    Loader {
                        active: logic.activityMade
                        width: content.width
                        sourceComponent: TaskActivitySection {
                            objectName: "activity"
                            width: content.width
                            issueId: view.issue ? view.issue.id : ""
                            inbox: false
                        }
                    }
                }
            }
        }
        Rectangle {
            id: divider
            width: view.sizes.divider
            height: view.height
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        }
        IssueProperties {
            id: panel
            objectName: "properties"
            width: view.sizes.panel
            height: view.height
            issue: view.issue
        }
    }
}
