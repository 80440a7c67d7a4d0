import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The project something is linked to, as a chip that opens the list of projects. `project` (an
// id, empty for none) belongs to the caller; a pick comes back through `projectPicked`.
HoverButton {
    id: chip
    objectName: "linkProject"
    property string project
    property bool open: false
    signal projectPicked(string project)

    background: null
    onClicked: open = !open
    C.ToolTip.text: "The project this channel is about; its page links here"
    C.ToolTip.visible: hovered
    C.ToolTip.delay: 600

    ProjectChipLogic { id: projectModel; app: SessionCore; project: chip.project }
    readonly property var current: projectModel.current

    contentItem: ChipBody {
        label: chip.current !== undefined ? chip.current.name : "Link a project"
        highlighted: chip.hovered || chip.open
        Env.foreground: chip.current !== undefined ? Env.theme.text
                        : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
        icon: chip.current !== undefined ? squareIcon : linkIcon
    }
    Component { id: squareIcon; ProjectSquare { projectColor: chip.current ? chip.current.color : "transparent"; size: 10 } }
    Component { id: linkIcon; SymbolIcon { name: "link"; size: 12; color: Env.theme.muted } }

    FloatingPopover {
        plain: true
        presented: chip.open
        onDismissed: chip.open = false
        card: Component {
            PickerList {
                objectName: "projectPicker"
                options: projectModel.options.map(o => ({ id: o.id, title: o.title,
                    icon: o.id === "none" ? minusIcon : null, swatch: o.color }))
                selected: projectModel.selected
                multiple: false
                searchable: projectModel.searchable
                onPick: (id) => chip.projectPicked(id === "none" ? "" : id)
                onDismiss: chip.open = false
            }
        }
    }
    Component { id: minusIcon; SymbolIcon { name: "minus" } }
}
