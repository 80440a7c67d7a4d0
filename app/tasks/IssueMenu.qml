import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.Tasks

// The task menu: Status, Priority, Assignee and Size, then Copy ID and Delete task…, as the
// tasks' state lists them when the menu opens; each choice goes back to it.
PopupMenu {
    id: issueMenu
    property string issueId
    readonly property TasksState tasks: TasksState
    property var entries: []

    function openFor(id) {
        issueId = id
        entries = tasks ? tasks.menu(id) : []
        popup()
    }
    function openAt(id, item) {
        issueId = id
        entries = tasks ? tasks.menu(id) : []
        popup(item, 0, item.height)
    }

    Component {
        id: submenu
        PopupMenu {
            id: sub
            property var choices: []
            Instantiator {
                model: sub.choices
                delegate: MenuItem {
                    required property var modelData
                    objectName: "choice." + modelData.title
                    text: MenuText.literal(modelData.title)
                    enabled: modelData.enabled
                    onTriggered: issueMenu.tasks.choose(issueMenu.issueId, modelData.action, modelData.value)
                }
                onObjectAdded: (index, object) => sub.insertItem(index, object)
                onObjectRemoved: (index, object) => sub.removeItem(object)
            }
        }
    }
    Component { id: separator; MenuSeparator {} }
    Component {
        id: plainItem
        MenuItem {
            property var choice
            property bool destructive: false
            text: choice ? MenuText.literal(choice.title) : ""
            onTriggered: issueMenu.tasks.choose(issueMenu.issueId, choice.action, choice.value)
        }
    }

    Instantiator {
        model: issueMenu.entries
        delegate: QtObject {
            required property var modelData
            required property int index
            property var made: modelData.kind === "submenu"
                               ? submenu.createObject(null, { title: MenuText.literal(modelData.title),
                                                              choices: modelData.choices })
                               : modelData.kind === "separator"
                                 ? separator.createObject(null)
                                 : plainItem.createObject(null, { choice: modelData.choices[0],
                                                                  destructive: modelData.destructive,
                                                                  objectName: "item." + modelData.title })
        }
        onObjectAdded: (index, object) => {
            if (object.made instanceof Menu) issueMenu.insertMenu(index, object.made)
            else issueMenu.insertItem(index, object.made)
        }
        onObjectRemoved: (index, object) => {
            if (object.made instanceof Menu) issueMenu.removeMenu(object.made)
            else issueMenu.removeItem(object.made)
        }
    }
}
