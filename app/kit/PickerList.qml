import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// The list picker: a search field (when `searchable`), the options with their checks, and a
// create row for a query no title matches. Picking reports the id; a single choice then closes.
// `options`: [{id, title, and optionally icon (a Component), swatch (a colour) or person (a name)}].
Column {
    id: list
    property var options: []
    property var selected: []
    property bool multiple: false
    property bool searchable: false
    property bool canCreate: false
    property string query
    signal pick(string id)
    signal create(string text)
    signal dismiss()

    readonly property var titles: options.map(o => o.title)
    readonly property var shown: Marks.shown(titles, query)

    function submit() {
        const now = Marks.shown(titles, query)
        if (now.length > 0) {
            list.pick(options[now[0]].id)
            if (!multiple) list.dismiss()
        } else if (canCreate && query.length > 0) {
            list.create(query)
            query = ""
        }
    }

    // Focus given to the list goes on to its search, so typing filters at once.
    onActiveFocusChanged: if (activeFocus && searchable) search.forceActiveFocus()

    width: Kit.r(240)
    padding: Kit.r(6)
    spacing: Kit.r(2)
    Env.fontSize: 13
    Env.fontWeight: Kit.regular

    C.TextField {
        id: search
        objectName: "search"
        visible: list.searchable
        width: list.width - 2 * list.padding
        padding: Kit.r(6)
        placeholderText: "Search"
        text: list.query
        onTextEdited: list.query = text
        onAccepted: list.submit()
        background: Item {}
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(13, Env.textScale)
        color: Env.theme.text
    }
    Item {
        visible: list.searchable
        width: list.width - 2 * list.padding
        height: Kit.r(1) + Kit.r(2)
        Rectangle {
            width: parent.width
            height: Kit.r(1)
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        }
    }
    // Only the rows in view are made, so a list of thousands of people opens at once.
    ListView {
        id: scroller
        width: list.width - 2 * list.padding
        height: Math.min(contentHeight, Kit.r(280))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        model: list.shown
        delegate: PickOption {
            required property int modelData
            readonly property var option: list.options[modelData]
            objectName: "option." + option.id
            width: scroller.width
            optionId: option.id
            title: option.title
            glyph: option.icon ?? null
            swatch: option.swatch ?? ""
            person: option.person ?? ""
            selected: list.selected.indexOf(option.id) >= 0
            onClicked: {
                list.pick(option.id)
                if (!list.multiple) list.dismiss()
            }
        }
        footer: PickOption {
            objectName: "createRow"
            visible: Marks.createShown(list.titles, list.query, list.canCreate)
            height: visible ? implicitHeight : 0
            width: scroller.width
            title: "Create \u201C" + list.query + "\u201D"
            glyph: Component { SymbolIcon { name: "plus" } }
            onClicked: {
                list.create(list.query)
                list.query = ""
            }
        }
    }
}
