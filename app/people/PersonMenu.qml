import QtQuick
import Vusk
import Vusk.Kit
import Vusk.People

// A member's menu, as a row's context menu or a card's More menu: "Copy link", "Copy email" when
// they have one, and for anyone but the person, "Mute" or "Unmute" for the direct conversation,
// decided each time it opens.
EntryMenu {
    id: menu
    objectName: "personMenu"
    property string userId
    readonly property PeopleState people: PeopleState
    function open(parentItem, x, y) {
        entries = people ? people.menu(userId) : []
        popup(parentItem, x, y)
    }
    onChosen: (action) => { if (people) people.menuPick(userId, action) }
}
