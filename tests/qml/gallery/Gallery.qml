import QtQuick
import QtQuick.Window
import Vusk.Kit

// Every component of the kit in one window, under one theme and text scale.
Window {
    id: window
    width: 1440
    height: 900
    visible: true
    title: "Vusk kit"
    color: Env.theme.window

    property int presetIndex: 0
    readonly property var theme: Theme.presets[presetIndex]
    Env.theme: theme
    Env.textScale: LayoutScale.value
    property alias sheetPresenter: sheetPresenter

    property var choice: 1
    property var pill: "all"
    property var layout: "list"
    property var segment: "week"
    property bool switchOn: true
    property string access: "public"

    Flickable {
        objectName: "flick"
        anchors.fill: parent
        contentHeight: flow.implicitHeight + 48
        Flow {
            id: flow
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 24

            GallerySection {
                name: "page-header"
                PageHeader {
                    width: Kit.r(560)
                    crumbs: [{ title: "Roadmap", color: "#2563EB", action: function() {} }, { title: "Launch plan" }]
                    QuietButton { text: "Share" }
                    tabs: UnderlineTabs {
                        options: [{ value: 1, title: "Overview" }, { value: 2, title: "Tasks" }, { value: 3, title: "Docs" }]
                        counts: ({ 2: 12, 3: 0 })
                        selection: window.choice
                        onPicked: (v) => window.choice = v
                    }
                }
            }
            GallerySection {
                name: "pickers"
                Column {
                    spacing: Kit.r(12)
                    SectionLabel { title: "Properties" }
                    UnderlineTabs {
                        accent: true
                        options: [{ value: 1, title: "Members" }, { value: 2, title: "Invitations" }]
                        counts: ({ 1: 8, 2: 3 })
                        selection: window.choice
                    }
                    PillPicker {
                        options: [{ value: "all", title: "All" }, { value: "mine", title: "Mine" }, { value: "open", title: "Open" }]
                        selection: window.pill
                        onPicked: (v) => window.pill = v
                    }
                    IconPicker {
                        options: [{ value: "list", symbol: "chevron.right", title: "List" }, { value: "board", symbol: "xmark", title: "Board" }]
                        selection: window.layout
                    }
                }
            }
            GallerySection {
                name: "buttons"
                Column {
                    spacing: Kit.r(12)
                    Row {
                        spacing: Kit.r(8)
                        PrimaryButton { text: "Create" }
                        PrimaryButton { text: "Disabled"; enabled: false }
                        QuietButton { text: "Cancel" }
                        QuietButton { text: "Disabled"; enabled: false }
                    }
                    Row {
                        spacing: Kit.r(8)
                        HoverButton {
                            contentItem: VText { text: "Hover me"; leftPadding: Kit.r(6); rightPadding: Kit.r(6) }
                        }
                        LinkChip {
                            help: "Open the call"
                            SymbolIcon { name: "chevron.right"; size: 11; anchors.verticalCenter: parent.verticalCenter }
                            VText { text: "Huddle" }
                        }
                    }
                }
            }
            GallerySection {
                name: "property-rows"
                Column {
                    width: Kit.r(320)
                    PropertyRow { label: "Status"; VText { text: "In progress" } }
                    PropertyRow { label: "Assignee"; QuietButton { text: "Pick someone" } }
                    PropertyRow { label: "A label that runs long"; VText { text: "Value" } }
                }
            }
            GallerySection {
                name: "empty-state"
                EmptyState {
                    width: Kit.r(360)
                    height: Kit.r(240)
                    symbol: "exclamationmark.triangle"
                    title: "Nothing here yet"
                    message: "Tasks you create in this project show up here, grouped by their status."
                    QuietButton { text: "New task" }
                }
            }
            GallerySection {
                name: "side-pane"
                Row {
                    height: Kit.r(160)
                    Rectangle { width: Kit.r(120); height: parent.height; color: Env.theme.surface }
                    ResizablePane {
                        key: "gallery"
                        leading: true
                        ideal: 240
                        minimum: 200
                        maximum: 380
                        height: parent.height
                        VText { x: Kit.r(12); y: Kit.r(12); text: "Thread"; weight: Kit.semibold }
                    }
                }
            }
            GallerySection {
                name: "icons"
                Row {
                    spacing: Kit.r(12)
                    SvgIcon { path: "M5 12h14 M13 6l6 6-6 6"; size: 16; weight: 1.5 }
                    SvgIcon { path: "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18"; size: 16; weight: 1.5 }
                    SvgIcon { path: "M3 5h18v14H3z"; size: 16; weight: 1.5; color: Env.theme.accent }
                    SymbolIcon { name: "chevron.right"; size: 13 }
                    SymbolIcon { name: "xmark"; size: 13 }
                    SymbolIcon { name: "exclamationmark.triangle"; size: 16; color: Signal.danger }
                }
            }
            GallerySection {
                name: "modal-controls"
                Column {
                    spacing: Kit.r(12)
                    Row {
                        spacing: Kit.r(8)
                        ModalButton { kind: "primary"; text: "Create"; ShortcutBadge { text: "Ctrl+\u21B5" } }
                        ModalButton { kind: "secondary"; text: "Cancel" }
                        ModalButton { kind: "danger"; text: "Delete" }
                        ModalButton { kind: "primary"; text: "Disabled"; enabled: false }
                    }
                    ModalHairline { width: Kit.r(360) }
                    ModalTitleField { width: Kit.r(360); prompt: "Task title" }
                }
            }
            GallerySection {
                name: "form"
                Column {
                    width: Kit.r(420)
                    spacing: Kit.r(14)
                    ModalField {
                        label: "Name"
                        ModalBox {
                            focused: true
                            VText { text: "#"; color: Env.theme.muted }
                            VText { text: "launch-plan" }
                        }
                    }
                    ModalField {
                        label: "Description"
                        note: "optional"
                        ModalBox { VText { text: "What it is about"; color: Env.theme.muted } }
                    }
                    ModalSwitch { text: "Notify members"; checked: window.switchOn; onToggled: window.switchOn = checked }
                    ModalSwitch { text: "Off" }
                    Row {
                        width: parent.width
                        spacing: Kit.r(10)
                        ChoiceCard {
                            width: (parent.width - parent.spacing) / 2
                            title: "Public"; detail: "Anyone in the workspace can join"
                            selected: window.access === "public"
                            onPick: window.access = "public"
                        }
                        ChoiceCard {
                            width: (parent.width - parent.spacing) / 2
                            title: "Private"; detail: "Only people you invite can see it"
                            selected: window.access === "private"
                            onPick: window.access = "private"
                        }
                    }
                    ModalSegments {
                        options: [{ value: "day", title: "Day" }, { value: "week", title: "Week" }, { value: "month", title: "Month" }]
                        selection: window.segment
                        onPicked: (v) => window.segment = v
                    }
                }
            }
            GallerySection {
                name: "confirm-modal"
                ConfirmModal {
                    title: "Delete this message?"
                    message: "It's removed for everyone. This can't be undone."
                    action: "Delete message"
                }
            }
            // The date pickers and the property chips, on a pinned today.
            GallerySection {
                name: "chips"
                Column {
                    spacing: Kit.r(12)
                    Row {
                        spacing: Kit.r(8)
                        ChipFace { label: "Status"; placeholder: true; icon: ChipGlyph { symbol: "chevron.right" } }
                        ChipFace { label: "In progress"; highlighted: true; icon: ChipGlyph { symbol: "chevron.right" } }
                        ChipFace { label: "Target date"; active: true; icon: ChipGlyph { symbol: "xmark" } }
                        ChipFace { label: "Mar 20"; active: true; highlighted: true; icon: ChipGlyph { symbol: "xmark" } }
                    }
                    Row {
                        spacing: Kit.r(8)
                        ChipFace { width: Kit.r(120); label: "A label far too long for its chip"; icon: ChipGlyph { symbol: "xmark" } }
                        ModalChip { help: "Lead"; label: "Lead"; placeholder: true; icon: ChipGlyph { symbol: "chevron.right" } }
                    }
                }
            }
            GallerySection {
                name: "single-date-picker"
                Row {
                    spacing: Kit.r(16)
                    SingleDatePicker {
                        label: "Due date"
                        current: "2026-01-20"
                        canClear: true
                        quick: ["Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"]
                    }
                    SingleDatePicker { label: "Back on"; typed: "next fri"; quick: ["Tomorrow", "Next week", "In 2 weeks"] }
                }
            }
            GallerySection {
                name: "range-date-picker"
                RangeDatePicker { start: "2026-01-19"; target: "2026-02-04"; editing: 1 }
            }
            GallerySection {
                name: "date-time-picker"
                Column {
                    spacing: Kit.r(16)
                    DateTimePicker { day: "2026-01-20"; start: 570; end: 630; busy: ({ 720: "Lunch" }) }
                    DateTimePicker { day: "2026-01-20" }
                }
            }
            GallerySection {
                name: "modal-panel"
                ModalPanel {
                    crumb: ({ name: "Launch", symbol: "chevron.right" })
                    title: "Pinned messages"
                    size: ModalSize.Small
                    escBadge: true
                    ModalBody {
                        topPadding: Kit.r(4); bottomPadding: Kit.r(20); spacing: Kit.r(8)
                        VText { text: "No pinned messages yet."; color: Env.theme.muted }
                    }
                }
            }
        }
    }

    ModalPresenter {
        id: sheetPresenter
        source: "qrc:/gallery/GallerySheet.qml"
    }

    ModalHost {}
}
