import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Projects

// The filter popover: health rows and lead rows, several of each, and "Clear filters" while
// anything is chosen.
Column {
    id: menu
    objectName: "filterMenu"
    property OverviewLogic overview
    spacing: Kit.r(4)
    width: Kit.r(240)

    SectionLabel {
        title: "Health"
        leftPadding: Kit.r(14)
        rightPadding: Kit.r(14)
        topPadding: Kit.r(10)
    }
    PickerList {
        objectName: "healthList"
        multiple: true
        options: [
            { id: "On track", title: "On track", swatch: Pace.steadyDot },
            { id: "At risk", title: "At risk", swatch: Pace.slippingDot },
            { id: "Off track", title: "Off track", swatch: Pace.stalledDot },
            { id: "No update", title: "No update", swatch: Kit.alpha(Env.theme.muted, 0.68) }
        ]
        selected: menu.overview ? menu.overview.healthFilter : []
        onPick: (id) => menu.overview.toggleHealth(id)
    }
    SectionLabel {
        title: "Lead"
        leftPadding: Kit.r(14)
        rightPadding: Kit.r(14)
    }
    PickerList {
        objectName: "leadList"
        multiple: true
        searchable: menu.overview ? menu.overview.leadsSearchable(SessionCore.members) : false
        options: menu.overview ? menu.overview.leadOptions(SessionCore.members) : []
        selected: menu.overview ? menu.overview.leadFilter : []
        onPick: (id) => menu.overview.toggleLead(id)
    }
    Item {
        visible: menu.overview && menu.overview.filterCount > 0
        width: clear.width + 2 * Kit.r(12)
        height: clear.height + Kit.r(12)
        QuietButton {
            id: clear
            objectName: "clearFilters"
            x: Kit.r(12)
            text: "Clear filters"
            onClicked: menu.overview.clearFilters()
        }
    }
}
