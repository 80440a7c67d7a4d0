import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Commands

// The command menu's card: the chips of the open task and sub-lists, the search field, the
// sections and their rows, and the key hints for the selected row. What it shows and does is the
// menu's state; this file only lays it out. The keys go to the state before the field sees them.
FocusScope {
    id: menu
    objectName: "commandMenu"
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    readonly property alias state_: menuState

    implicitWidth: Kit.r(640)
    implicitHeight: card.implicitHeight
    width: implicitWidth
    height: implicitHeight
    Env.foreground: Env.theme.text
    Env.fontSize: 13

    CommandMenuLogic { id: menuState }
    // The search's rows are made once the card is on the screen, so the first key finds them.
    Connections {
        id: firstFrame
        target: menu.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            prepareSoon.start()
        }
    }
    Timer { id: prepareSoon; interval: 16; onTriggered: menuState.prepare() }

    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(32)
        offset: Kit.r(12)
        color: Kit.alpha("black", Env.theme.isDark ? 0.5 : 0.22)
    }
    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(4)
        offset: Kit.r(1)
        color: Kit.alpha("black", 0.06)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Kit.r(14)
        color: Env.theme.modalSurface
    }

    Column {
        id: card
        width: parent.width

        Item {
            objectName: "chips"
            visible: menuState.chips.length > 0
            width: parent.width
            height: visible ? Kit.r(12) + chipRow.height : 0
            Row {
                id: chipRow
                x: Kit.r(16)
                y: Kit.r(12)
                width: parent.width - 2 * Kit.r(16)
                spacing: Kit.r(6)
                Repeater {
                    model: menuState.chips
                    Row {
                        required property var modelData
                        required property int index
                        spacing: Kit.r(6)
                        VText {
                            visible: index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u203A"
                            size: 12
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                        Rectangle {
                            objectName: "chip." + index
                            width: chipContent.width + 2 * Kit.r(8)
                            height: Math.max(Kit.r(24), chipContent.height)
                            radius: Kit.r(6)
                            color: Kit.alpha(Env.theme.text, 0.05)
                            Row {
                                id: chipContent
                                x: Kit.r(8)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Kit.r(6)
                                ProjectSquare {
                                    visible: modelData.color !== ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    projectColor: modelData.color
                                    size: 8
                                }
                                VText {
                                    objectName: "chipTitle"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, Kit.r(560))
                                    elide: Text.ElideRight
                                    text: modelData.title
                                    size: 12
                                    weight: Kit.semibold
                                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            objectName: "searchRow"
            width: parent.width
            height: Kit.r(52)
            SymbolIcon {
                id: glass
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 15
                color: Env.theme.muted
            }
            TextInput {
                id: field
                objectName: "search"
                focus: true
                anchors.left: glass.right
                anchors.leftMargin: Kit.r(10)
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(16, Env.textScale)
                color: Env.theme.text
                selectionColor: Kit.alpha(Env.theme.accent, 0.35)
                onTextEdited: menuState.query = text
                Keys.onPressed: (event) => { event.accepted = menuState.key(event.key, event.modifiers, event.isAutoRepeat) }
                Connections {
                    target: menuState
                    function onQueryChanged() { if (field.text !== menuState.query) field.text = menuState.query }
                }
                VText {
                    objectName: "placeholder"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length === 0
                    text: menuState.placeholder
                    size: 16
                    color: Env.theme.muted
                }
            }
        }

        Rectangle { width: parent.width; height: Kit.r(1); color: menu.hairline }

        ListView {
            id: list
            objectName: "list"
            width: parent.width
            height: Math.min(contentHeight, Kit.r(440))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            model: menuState.rows
            section.property: "section"
            section.delegate: Item {
                required property string section
                readonly property string heading: section.substring(section.indexOf(":") + 1)
                width: list.width
                height: heading.length > 0 ? Kit.r(10) + headingText.height + Kit.r(4) : 0
                VText {
                    id: headingText
                    visible: parent.heading.length > 0
                    x: Kit.r(8) + Kit.r(12)
                    y: Kit.r(10)
                    text: parent.heading
                    size: 11
                    weight: Kit.semibold
                    color: Env.theme.muted
                }
            }
            header: Item {
                width: list.width
                height: Kit.r(6) + (nothing.visible ? nothing.height + 2 * Kit.r(16) : 0)
                VText {
                    id: nothing
                    objectName: "nothing"
                    visible: menuState.count === 0
                    x: Kit.r(8) + Kit.r(12)
                    y: Kit.r(6) + Kit.r(16)
                    width: list.width - 2 * (Kit.r(8) + Kit.r(12))
                    elide: Text.ElideRight
                    text: menuState.nothingText
                    color: Env.theme.muted
                }
            }
            footer: Item { width: list.width; height: Kit.r(8) }
            delegate: Item {
                id: slot
                required property int flatIndex
                required property string itemId
                required property string title
                required property string meta
                required property string markKind
                required property string markText
                required property string markSecond
                required property var markStatus
                required property int markPriority
                required property bool checked
                required property var keys
                width: list.width
                height: commandRow.height
                CommandRow {
                    id: commandRow
                    objectName: "row." + slot.itemId
                    x: Kit.r(8)
                    width: list.width - 2 * Kit.r(8)
                    on: slot.flatIndex === menuState.selected
                    title: slot.title
                    meta: slot.meta
                    markKind: slot.markKind
                    markText: slot.markText
                    markSecond: slot.markSecond
                    markStatus: slot.markStatus
                    markPriority: slot.markPriority
                    checked: slot.checked
                    keys: slot.keys
                    onPointer: (p) => menuState.pointerOver(p, slot.flatIndex)
                    onClicked: menuState.click(slot.flatIndex)
                }
            }
            Connections {
                target: menuState
                function onSelectedChanged() {
                    if (menuState.selected >= 0 && menuState.selected < list.count)
                        list.positionViewAtIndex(menuState.selected, ListView.Contain)
                }
            }
        }

        Rectangle { width: parent.width; height: Kit.r(1); color: menu.hairline }

        CommandFooter {
            width: parent.width
            hints: menuState.hints
        }
    }
}
