import QtQuick
import Vusk.Kit

// A picker list built from one of Pickers' tables: each row's icon drawn from its kind and value.
// `table`: {options: [{id, title, icon, value}], selected, multiple, searchable, creates}. A
// "symbol" row's value is {name, tint}, the tint empty for the muted colour.
PickerList {
    id: picker
    property var table: ({ options: [], selected: [] })

    function glyphOf(o) {
        switch (o.icon) {
        case "status": return statusGlyph
        case "priority": return priorityGlyph
        case "size": return sizeGlyph
        case "minus": return minusGlyph
        case "noAvatar": return noAvatarGlyph
        case "milestone": return milestoneGlyph
        case "dot": return dotGlyph
        case "symbol": return symbolGlyph
        case "hash": return hashGlyph
        }
        return null
    }
    // The option a glyph stands in: the row's id leads back to the table.
    function valueOf(item) {
        for (let p = item; p; p = p.parent)
            if (p.optionId !== undefined)
                return (table.options.find(o => o.id === p.optionId) || {}).value
        return undefined
    }

    options: table.options.map(o => ({
        id: o.id, title: o.title, icon: glyphOf(o),
        swatch: o.icon === "square" ? o.value : "",
        person: o.icon === "avatar" ? o.value : ""
    }))
    selected: table.selected
    multiple: table.multiple
    searchable: table.searchable
    canCreate: table.creates

    Component { id: statusGlyph; StatusIcon { status: picker.valueOf(this); size: 14 } }
    Component { id: priorityGlyph; PriorityIcon { priority: picker.valueOf(this) || 1; size: 14 } }
    Component { id: sizeGlyph; SizeBadge { sizeCase: picker.valueOf(this) || 1 } }
    Component {
        id: symbolGlyph
        SymbolIcon {
            readonly property var symbol: picker.valueOf(this) || ({})
            name: symbol.name || ""
            color: symbol.tint ? symbol.tint : Env.theme.muted
        }
    }
    Component { id: hashGlyph; VText { text: "#"; color: Env.theme.muted } }
    Component { id: minusGlyph; SymbolIcon { name: "minus"; color: Env.theme.muted } }
    Component { id: noAvatarGlyph; AssigneeAvatar { name: undefined; size: 18 } }
    Component {
        id: milestoneGlyph
        Rectangle {
            readonly property real fraction: picker.valueOf(this) || 0
            width: Kit.r(12); height: width; radius: width / 2
            color: "transparent"; border.width: 1.5; border.color: Env.theme.muted
            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.5 * Math.min(1, Math.max(0, parent.fraction)) + 1
                height: width; radius: width / 2; color: Env.theme.muted
            }
        }
    }
    Component {
        id: dotGlyph
        Rectangle {
            width: Kit.r(8); height: width; radius: width / 2
            color: Theme.color(picker.valueOf(this) || "")
        }
    }
}
