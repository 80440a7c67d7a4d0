import QtQuick
import QtTest
import Vusk
import Vusk.Calendar
import Vusk.Inbox
import Vusk.Projects
import Vusk.Sharing
import Vusk.Tasks

TestCase {
    name: "Records"
    when: windowShown

    ListView {
        id: people
        width: 200
        height: 400
        model: SessionCore.members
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
        const model = SessionCore.members
        people.itemAtIndex(0).mark = 1
        people.itemAtIndex(2).mark = 3

        verify(setMembers([member("a", "Ann"), member("b", "Bea"), member("c", "Cy")]))
        compare(SessionCore.members, model)
        compare(people.itemAtIndex(1).name, "Bea")
        compare(people.itemAtIndex(0).mark, 1)
        compare(people.itemAtIndex(2).mark, 3)

        // A removal and a move keep the delegates of the rows that stayed, in their new places.
        verify(setMembers([member("c", "Cy"), member("a", "Ann")]))
        compare(people.count, 2)
        compare(people.itemAtIndex(0).mark, 3)
        compare(people.itemAtIndex(1).mark, 1)
    }

    function test_recordsOfEveryArea() {
        verify(driver.setRecords({
            issueDetail: {
                issue: { id: "t1", title: "Fix the door", labels: [{ id: "l1", name: "Bug" }] },
                subIssues: [{ id: "t2", title: "Find a key", state: { name: "Todo" } }]
            },
            projectInfo: {
                id: "p1", name: "Doors", progress: { total: 4, completed: 1 },
                milestones: [{ id: "m1", name: "Alpha" }]
            },
            inboxItems: [{ id: "i1", kind: 1, title: "New task" }],
            calendarItems: [{ id: "e1", title: "Standup", guests: [{ userId: "u1", name: "Ann", me: true }] }]
        }))
        compare(TasksState.issueDetail.issue.title, "Fix the door")
        compare(TasksState.issueDetail.issue.labels[0].name, "Bug")
        compare(TasksState.issueDetail.subIssues[0].state.name, "Todo")
        compare(TasksState.issueDetail.parent, undefined)
        compare(ProjectsState.projectInfo.name, "Doors")
        compare(ProjectsState.projectInfo.progress.total, 4)
        compare(ProjectsState.projectInfo.milestones[0].name, "Alpha")
        compare(InboxState.items.count, 1)
        compare(InboxState.items.get(0).title, "New task")
        compare(InboxState.items.get(0).kind, 1)
        compare(CalendarState.items.get(0).guests[0].name, "Ann")
        verify(CalendarState.items.get(0).guests[0].me)
        compare(CalendarState.items.get(0).myResponse, undefined)

        // A field of the wrong type anywhere leaves every record as it was.
        verify(!driver.setRecords({ projectInfo: { progress: { total: "many" } } }))
        compare(ProjectsState.projectInfo.progress.total, 4)
        verify(driver.setRecords({}))
        compare(ProjectsState.projectInfo, undefined)
        compare(CalendarState.items.count, 0)
    }

    property var outcome: "unset"

    function test_anActionGivesATask() {
        // No client in this test: the label is not made and the task says none.
        TasksState.createLabel("Bug", "#ff0000").then(function(id) { outcome = id })
        tryVerify(function() { return outcome === undefined })
    }

    property var created: "unset"
    property var invited: "unset"

    function test_taskAndInviteEntries() {
        TasksState.createIssue("p1", { title: "Door", priority: 3, labelIds: ["l1"] })
            .then(function(id) { created = id })
        SharingState.invite(["a@example.test"], 1,
                                [{ kind: 0, id: "c1" }, { kind: 2, id: "pg" }], "")
            .then(function(ok) { invited = ok })
        tryVerify(function() { return created === undefined && invited === false })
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
