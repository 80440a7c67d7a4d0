import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.People

// A member without a name: listed and carded by their address, with no "Goes by" line.
Item {
    id: testCase
    width: 1300
    height: 820

    Rectangle {
        anchors.fill: parent
        color: Env.theme.window
        Env.foreground: Env.theme.text
        Item { id: detail; anchors.fill: parent }
    }
    Component { id: viewComponent; PeopleView { anchors.fill: parent } }

    TestCase {
        name: "Nameless"
        when: windowShown

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }

        function test_listedAndCardedByTheirAddress() {
            verify(driver.settle())
            const id = driver.addNameless("new@vusk.test")
            tryVerify(() => driver.hasMember(id), 5000)
            PeopleState.select(id)
            const view = createTemporaryObject(viewComponent, detail)
            const rows = view.list.rows
            const shown = []
            for (let i = 0; i < rows.rowCount(); ++i)
                if (rows.data(rows.index(i, 0), Qt.UserRole + 1) === id)
                    shown.push(rows.data(rows.index(i, 0), Qt.UserRole + 3))
            compare(shown, ["new@vusk.test"])
            const card = findChild(view, "paneCard")
            tryCompare(card, "userId", id)
            compare(findChild(card, "displayName").text, "new@vusk.test")
            verify(!findChild(card, "goesBy").visible)
        }
    }
}
