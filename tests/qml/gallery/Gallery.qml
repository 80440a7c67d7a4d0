import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.RichText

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
                EmptyNotice {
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
                        ChipBody { label: "Status"; placeholder: true; icon: ChipGlyph { symbol: "chevron.right" } }
                        ChipBody { label: "In progress"; highlighted: true; icon: ChipGlyph { symbol: "chevron.right" } }
                        ChipBody { label: "Target date"; active: true; icon: ChipGlyph { symbol: "xmark" } }
                        ChipBody { label: "Mar 20"; active: true; highlighted: true; icon: ChipGlyph { symbol: "xmark" } }
                    }
                    Row {
                        spacing: Kit.r(8)
                        ChipBody { width: Kit.r(120); label: "A label far too long for its chip"; icon: ChipGlyph { symbol: "xmark" } }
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
            // Rich text: the picker below a field and above a composer, with every kind of entry,
            // each chip face (gone ones too) inside rendered bodies, and the plain forms.
            GallerySection {
                name: "richtext-picker-below"
                Column {
                    spacing: Kit.r(6)
                    Rectangle {
                        width: Kit.r(320)
                        height: belowField.height + Kit.r(16)
                        radius: Kit.r(8)
                        color: "transparent"
                        border.width: 1
                        border.color: Env.theme.inputLine
                        ChipTextField {
                            id: belowField
                            x: Kit.r(10)
                            y: Kit.r(8)
                            width: parent.width - Kit.r(20)
                            editor: belowEditor
                            placeholder: "Description"
                        }
                    }
                    ChipPicker { editor: belowEditor; focused: true }
                }
            }
            GallerySection {
                name: "richtext-picker-above"
                Column {
                    Item { width: Kit.r(360); height: Kit.r(620) }
                    Rectangle {
                        id: composer
                        width: Kit.r(360)
                        height: aboveField.height + Kit.r(20)
                        radius: Kit.r(10)
                        color: Env.theme.surface
                        ChipTextField {
                            id: aboveField
                            x: Kit.r(12)
                            y: Kit.r(10)
                            width: parent.width - Kit.r(24)
                            editor: aboveEditor
                            placeholder: "Leave a comment"
                        }
                        ChipPickerAbove { editor: aboveEditor; focused: true }
                    }
                }
            }
            GallerySection {
                name: "richtext-chips"
                Column {
                    spacing: Kit.r(10)
                    width: Kit.r(520)
                    RichText {
                        width: parent.width
                        text: "Ping @Ann Lee and @grace hopper about [ABC-12 Fix the login](vusk://task/0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07), [ABC-13 Ship](vusk://task/0190b8a4-0000-7000-8000-00000000e002) and [ABC-99 Old](vusk://task/0190b8a4-0000-7000-8000-0000000000ff)."
                    }
                    RichText {
                        width: parent.width
                        text: "See [Roadmap](vusk://page/0190b8a4-0000-7000-8000-00000000a001), [x](vusk://page/0190b8a4-0000-7000-8000-00000000a002) in [Web](vusk://project/0190b8a4-0000-7000-8000-00000000b001) and [Mobile](vusk://project/0190b8a4-0000-7000-8000-00000000b002), then [general](vusk://channel/0190b8a4-0000-7000-8000-00000000c001) or [design](vusk://channel/0190b8a4-0000-7000-8000-00000000c002)."
                    }
                    RichText {
                        width: parent.width
                        text: "Replies: [ABC-12 Fix the login](vusk://task/0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07?comment=0190b8a5-0000-7000-8000-00000000000b) and [Roadmap](vusk://page/0190b8a4-0000-7000-8000-00000000a001?comment=0190b8a5-0000-7000-8000-00000000000b)\nGone: [Launch notes](vusk://page/0190b8a4-0000-7000-8000-00000000dead) and [Legacy](vusk://project/0190b8a4-0000-7000-8000-00000000dead)"
                    }
                    // Chips without a catalogue entry (none is gone while the catalogue is empty).
                    Flow {
                        width: parent.width
                        spacing: Kit.r(6)
                        RefChip { ref: ({ kind: "task", id: "t0", label: "ABC-7 Old title" }) }
                        RefChip { ref: ({ kind: "person", id: "", label: "Nobody" }) }
                        RefChip { ref: ({ kind: "channel", id: "c0", label: "random" }) }
                        RefChip { ref: ({ kind: "project", id: "p0", label: "Archive" }) }
                        RefChip { ref: ({ kind: "page", id: "d0", label: "" }) }
                        RefChip { ref: ({ kind: "page", id: "d0", label: "Spec", comment: "c1" }) }
                    }
                    RichText {
                        width: Kit.r(260)
                        prefix: "Ada Lovelace"
                        suffix: " \u00B7 edited"
                        text: "@Ann please look at [ABC-14 Write the guide](vusk://task/0190b8a4-0000-7000-8000-00000000e003) before Friday, it wraps onto a second row"
                    }
                }
            }
            GallerySection {
                name: "richtext-plain"
                Column {
                    spacing: Kit.r(10)
                    width: Kit.r(420)
                    RichText { width: parent.width; text: "<b>x</b> stays as typed, **so** does [this](https://example.org) and Ann Lee without an at sign." }
                    RichText { width: parent.width; prefix: "Ada Lovelace"; suffix: " \u00B7 2h"; text: "A plain body with a lead-in and a tail,\non two lines." }
                    RichText { width: parent.width; selectable: true; size: 15; lineHeight: 24; text: "Selectable, at size 15 on 24-point lines, long enough to wrap at least once here." }
                }
            }
            GalleryComments { width: flow.width; now: galleryNow }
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

    ChipEditor { id: belowEditor; source: RichTextState; Component.onCompleted: load("Ask @") }
    ChipEditor { id: aboveEditor; source: RichTextState; Component.onCompleted: load("Thanks, @") }

    ModalPresenter {
        id: sheetPresenter
        source: "qrc:/gallery/GallerySheet.qml"
    }

    ModalHost {}
}
