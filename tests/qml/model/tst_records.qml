import QtQuick
import QtTest
import Vusk

TestCase {
    name: "Records"
    when: windowShown

    ListView {
        id: people
        width: 200
        height: 400
        model: AppModel.members
        delegate: Item {
            // State a delegate holds that no record carries.
            property int mark: 0
            readonly property string name: record.name
            width: 200
            height: 20
        }
    }

    function setMembers(list) {
        const ok = driver.setMembers(list)
        people.forceLayout()
        return ok
    }

    function member(id, name) {
        return { userId: id, name: name }
    }

    function test_aOneRowChangeKeepsTheOtherDelegates() {
        verify(setMembers([member("a", "Ann"), member("b", "Bo"), member("c", "Cy")]))
        compare(people.count, 3)
        const model = AppModel.members
        people.itemAtIndex(0).mark = 1
        people.itemAtIndex(2).mark = 3

        verify(setMembers([member("a", "Ann"), member("b", "Bea"), member("c", "Cy")]))
        compare(AppModel.members, model)
        compare(people.itemAtIndex(1).name, "Bea")
        compare(people.itemAtIndex(0).mark, 1)
        compare(people.itemAtIndex(2).mark, 3)

        // A removal and a move keep the delegates of the rows that stayed, in their new places.
        verify(setMembers([member("c", "Cy"), member("a", "Ann")]))
        compare(people.count, 2)
        compare(people.itemAtIndex(0).mark, 3)
        compare(people.itemAtIndex(1).mark, 1)
    }

    property var outcome: "unset"

    function test_anActionGivesATask() {
        // No client in this test: the label is not made and the task says none.
        AppModel.createLabel("Bug", "#ff0000").then(function(id) { outcome = id })
        tryVerify(function() { return outcome === undefined })
    }

    function test_destinations() {
        const d = Dest.channel("c1")
        compare(d.kind, 5)
        compare(d.id, "c1")
        compare(Dest.fromKey("page:p1").id, "p1")
        compare(Dest.fromKey("page:"), undefined)
        compare(Dest.inbox().id, "")
        verify(!driver.setMembers([{ userId: 7 }, { name: [] }]))
    }
}
