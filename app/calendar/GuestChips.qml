import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Calendar

// The organiser, one chip per guest (a click removes the guest; Out while they are away then),
// and the button that adds guests.
FlowRow {
    id: guestRow
    required property EventDraft draft
    spacing: Kit.r(6)

    ChipBody {
        objectName: "organiserChip"
        visible: guestRow.draft.organiser !== undefined
        label: guestRow.draft.organiser ?? ""
        icon: Component { Avatar { name: guestRow.draft.organiser ?? ""; size: 16 } }
    }
    Repeater {
        model: guestRow.draft.guestChips
        delegate: Item {
            id: chip
            required property string userId
            required property string name
            required property bool out
            objectName: "guest." + userId
            implicitWidth: face.implicitWidth + 2 * Kit.r(10)
            implicitHeight: Kit.r(28)
            width: Math.min(implicitWidth, guestRow.width)
            height: implicitHeight
            Env.fontSize: 12.5
            Env.fontWeight: Kit.regular
            Accessible.role: Accessible.Button
            Accessible.name: "Remove " + name
            C.ToolTip.visible: area.containsMouse
            C.ToolTip.text: "Remove " + name
            C.ToolTip.delay: 600

            ChipRing {
                anchors.fill: parent
                active: false
                Rectangle {
                    anchors.fill: parent
                    radius: Kit.r(7)
                    color: Env.theme.modalSurface
                }
            }
            Row {
                id: face
                x: Kit.r(10)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(6)
                Avatar { anchors.verticalCenter: parent.verticalCenter; name: chip.name; size: 16 }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.name
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                }
                OutTag { objectName: "outTag"; visible: chip.out; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: guestRow.draft.removeGuest(chip.userId)
            }
        }
    }
    PropertyButton {
        objectName: "addGuests"
        help: "Add guests"
        label: VText { text: "+ Add guests"; color: Env.theme.muted }
        content: PropertyPicker {
            table: guestRow.draft.guestTable
            onPick: id => guestRow.draft.toggleGuest(id)
            onDismiss: Env.closeFloating()
        }
    }
}
