// The commands without a server: what "New" makes, the gate, the open task, the menu rows' titles,
// presence, enabled states and actions, the key caps and the shortcuts sheet's search.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "app/commands/CommandsState.h"
#include "app/commands/ShortcutTables.h"
#include "app/kit/Keycaps.h"
#include "app/kit/Modal.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "core/docs.h"
#include "core/inbox.h"
#include "core/issues.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using app::AppSpace;
using app::Destination;
using commands::NewThing;

namespace commands_test {

// A call session as the commands see it: four flags and their toggles.
class FakeCall : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool micOn MEMBER micOn NOTIFY changed)
  Q_PROPERTY(bool cameraOn MEMBER cameraOn NOTIFY changed)
  Q_PROPERTY(bool sharing MEMBER sharing NOTIFY changed)
  Q_PROPERTY(bool handRaised MEMBER handRaised NOTIFY changed)

 public:
  // The starting values differ on purpose for the reader of theCallRows: the microphone begins on
  // and the other three off, so one toggle of each ends with micOn false and the rest true.
  bool micOn = true;
  bool cameraOn = false;
  bool sharing = false;
  bool handRaised = false;
  // The fake is handed to the calls state as a plain QObject, so the property and method names
  // here are the contract: they are reached through the meta-object, and a renamed one would no
  // longer be found.
  Q_INVOKABLE void toggleMic() { flip(micOn); }
  Q_INVOKABLE void toggleCamera() { flip(cameraOn); }
  Q_INVOKABLE void toggleShare() { flip(sharing); }
  Q_INVOKABLE void toggleHand() { flip(handRaised); }

 Q_SIGNALS:
  void changed();

 private:
  // Takes the member by reference, so the four toggles share one body. The signal goes out after
  // the change and once per toggle, which the count of four in theCallRows depends on.
  void flip(bool& flag) {
    flag = !flag;
    Q_EMIT changed();
  }
};

// The order matters: the values 0, 1 and 2 are the column numbers of the expectation table in
// newThingBySpaceAndRole_data, and they travel through the test data as plain ints.
enum Who { asMember, asGuest, noSidebar };

// Builds a task whose key differs from its id: id "t1" gives the identifier "ENG-t1", so a test
// can tell which of the two was used. The key is built from r.id because the parameter has already
// been moved from.
IssueRecord task(std::string id, std::string project) {
  IssueRecord r;
  r.id = std::move(id);
  r.identifier = "ENG-" + r.id;
  r.project.id = std::move(project);
  return r;
}

// Only the id and the unread flag are set; the other fields keep their defaults, which is enough
// for the rows that ask whether something is unread or which item is open.
InboxItem inboxItem(std::string id, bool unread) {
  InboxItem i;
  i.id = std::move(id);
  i.unread = unread;
  return i;
}

// One signed-out app per test, with no window. Members are initialised in the order they are
// declared, so the directory comes before the core that is built on it, the core before the states
// and the shell, and the states before the reference c into them.
struct Desk {
  test::TempDir dir;
  std::unique_ptr<app::SessionCore> m = std::make_unique<app::SessionCore>(test::modelEnv(dir));
  std::unique_ptr<shell::AppStates> states = std::make_unique<shell::AppStates>(*m);
  std::unique_ptr<shell::ShellLogic> shell = std::make_unique<shell::ShellLogic>(m.get());
  commands::CommandsState& c = states->commands;

  // Takes the objects down against the order they were made, since the shell and the states were
  // both built on the core. The directory goes last, after this body has run. The reference c is
  // dead once the states are reset.
  ~Desk() {
    shell.reset();
    states.reset();
    m.reset();
  }

  // Brings the desk to a signed-in state in workspace w1. It may be called again on the same desk:
  // theProjectForANewTaskAndTheOpenTask first signs in without a sidebar and then with one.
  void signIn(Who role = asMember,
              std::vector<NavItem> projects = {test::nav("p1", "One"), test::nav("p2", "Two")}) {
    SessionInfo session;
    session.userId = "u1";
    session.workspaces.push_back({"w1", "One"});
    m->setSession(session);
    m->setWorkspaceId("w1");
    // Leaves before a sidebar is set, so the session and the workspace are there but the role and
    // the projects are still unknown.
    if (role == noSidebar) return;
    Sidebar bar;
    bar.isGuest = role == asGuest;
    bar.channels = {test::nav("c1", "general"), test::nav("c2", "design")};
    bar.direct = {test::nav("d1", "Grace")};
    bar.projects = std::move(projects);
    m->setSidebar(bar);
  }

  // Asks the shell for the list anew on each call, so the answer reflects the state at that
  // moment. An empty result means the row is absent, which is a different thing from a row that is
  // present and off.
  [[nodiscard]] std::optional<QVariantMap> row(const QString& id) const {
    for (const auto& v : shell->commandList())
      if (v.toMap().value("id").toString() == id) return v.toMap();
    return std::nullopt;
  }
  // The row must exist, since the optional is read without a check. Use row() where absence is a
  // possible answer.
  [[nodiscard]] QString title(const QString& id) const {
    return row(id)->value("title").toString();
  }
  // False both for a row that is off and for one that is not in the list, so !on() alone doesn't
  // prove that the row is shown. Tests that care about presence ask row() as well.
  [[nodiscard]] bool on(const QString& id) const {
    const auto r = row(id);
    return r && r->value("enabled").toBool();
  }
  // The enabled rows of the features' menus (the application's menu and the text size aside).
  [[nodiscard]] QStringList enabledRows() const {
    // Keeps the order of the command list, so comparing the result with a list also checks where
    // the rows stand, not just which ones are enabled.
    QStringList out;
    for (const auto& v : shell->commandList())
      if (!QStringList{"Vusk", "View"}.contains(v.toMap().value("menu").toString()) &&
          v.toMap().value("enabled").toBool())
        out.append(v.toMap().value("id").toString());
    return out;
  }
  // Fills or empties the main modal slot with nothing drawn. The slot is shared by the whole
  // process and outlives the desk, so a test that shows a modal must hide it again or the next
  // test starts with its gate closed. Storing and clearing must use the same id, here "test".
  void showModal(bool shown) const {
    QObject* slot = kit::ModalSlots::shared().main();
    if (shown)
      kit::modal_slot::store(slot, kit::PresentedModal("test", {}, {}, nullptr, nullptr));
    else
      kit::modal_slot::clear(slot, "test");
  }
};

// Listed in the order in which the menu gives them, because the gate test compares this list with
// enabledRows() item by item.
const QStringList callControls{"mic", "camera", "share", "hand", "callWindow", "leaveCall"};

}  // namespace commands_test

using namespace commands_test;

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Makes 18 rows, one for each pairing of the six spaces with the three roles. The enum values
  // are carried as ints, with -1 standing for an empty answer.
  void newThingBySpaceAndRole_data() {
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("thing");  // -1: none
    const int none = -1;
    // Rows are indexed by int(space) and columns by Who. For example chat with asGuest reads
    // expect[1][1], which is none, while the third row gives a task to all three roles.
    const int expect[6][3] = {
        // member, guest, no sidebar
        {int(NewThing::channel), none, int(NewThing::channel)},  // inbox
        {int(NewThing::channel), none, int(NewThing::channel)},  // chat
        {int(NewThing::task), int(NewThing::task), int(NewThing::task)},
        {int(NewThing::page), none, int(NewThing::page)},
        {int(NewThing::event), none, int(NewThing::event)},
        {none, none, none},  // people
    };
    // The space is used as an index without a bounds check, so a space added to the enum needs its
    // own row in the table above, at the matching position.
    for (const auto space : app::allCases<AppSpace>())
      for (const int role : {asMember, asGuest, noSidebar})
        QTest::addRow("%s/%d", app::text(space).data(), role)
            << int(space) << role << expect[int(space)][role];
  }
  void newThingBySpaceAndRole() {
    QFETCH(int, space);
    QFETCH(int, role);
    QFETCH(int, thing);
    Desk w;
    w.signIn(Who(role));
    w.m->setSpace(AppSpace(space));
    const auto got = w.c.newThing();
    // Folds the empty optional into -1 so that it can be compared with the int from the table.
    QCOMPARE(got ? int(*got) : -1, thing);
    // With nothing to make the row keeps the task's title and is off.
    static const char* titles[] = {"New Task", "New Channel", "New Page", "New Event"};
    // The titles are indexed by the value of NewThing, so their order has to follow that enum.
    // When nothing can be made, -1 is raised to 0 and "New Task" is expected.
    QCOMPARE(w.title("new"), QString::fromLatin1(titles[std::max(thing, 0)]));
    // The row being off is not the whole check: newOfSpace() is also called directly, past the
    // row, and must still leave no request behind.
    if (thing < 0) {
      QVERIFY(!w.on("new"));
      w.c.newOfSpace();
      QVERIFY(!w.m->request());
    }
    // This looks at presence, not at the enabled state: the personal page row is in the list only
    // when "New" would make a page, so a guest in docs has no such row.
    QCOMPARE(w.row("newPersonalPage").has_value(), thing == int(NewThing::page));
  }

  // Runs the rows through the shell by id and reads the outcome from the core's single request.
  // Each run replaces the request left by the one before, so no reset is needed between the steps.
  void newOfSpaceAsksForTheSheets() {
    Desk w;
    w.signIn();
    w.m->setSpace(AppSpace::chat);
    w.shell->run("new");
    QCOMPARE(w.m->request()->id(), std::string("channel"));
    w.m->setSpace(AppSpace::calendar);
    w.shell->run("new");
    // The case is compared here and not the id, because an event's id changes from one request to
    // the next.
    QCOMPARE(shell::requestCase(*w.m->request()), std::string_view("event"));
    const auto first = w.m->request()->id();
    w.shell->run("new");
    QVERIFY(w.m->request()->id() != first);  // every new event is its own request
    // Only the selection is set, yet "New" switches from an event to a task: choosing a project
    // also moves the space. The request's id carries the project, "task-" followed by "p2".
    w.m->setSelection(Destination::project("p2"));
    w.shell->run("new");
    QCOMPARE(w.m->request()->id(), std::string("task-p2"));
    w.shell->run("newProject");
    QCOMPARE(w.m->request()->id(), std::string("project"));
  }

  void theGateAndTheShowingWorkspace() {
    Desk w;
    // Declared after the desk and so destroyed before it. The calls state holds a pointer to it,
    // which is why the pointer is taken back at the end of the test.
    FakeCall call;
    w.states->calls.setCall(&call);
    // Signed out: only the call's own controls work; "New" still follows the space.
    w.m->setSpace(AppSpace::docs);
    // The comparison is exact, so a feature row that became enabled while signed out would fail
    // here as well as a missing call control.
    QCOMPARE(w.enabledRows(), callControls);
    QCOMPARE(w.title("new"), QStringLiteral("New Page"));

    w.signIn();
    QVERIFY(w.m->inApp() && w.c.canCommand());
    // Works on a copy and sets it back, since the core takes a session as a whole. A setup entry
    // for w1 with a step closes the app; the same entry with its step reset opens it again, so the
    // step decides and not the entry.
    SessionInfo session = *w.m->session();
    session.setups.push_back({.workspaceId = "w1", .step = 2});
    w.m->setSession(session);
    QVERIFY(!w.m->inApp() && !w.c.canCommand());
    QCOMPARE(w.enabledRows(), callControls);
    session.setups.back().step.reset();
    w.m->setSession(session);
    QVERIFY(w.m->inApp() && w.c.canCommand());

    // The palette open: its own key closes it, the sheet's key and the gated rows are off.
    w.c.setCommandMenuOpen(true);
    // Opening the palette only sets its flag here. With no view to present it, the test fills the
    // modal slot itself, and that is what closes canCommand().
    w.showModal(true);
    QVERIFY(w.m->inApp() && !w.c.canCommand());
    // The palette's row comes before the call controls in the list, while the shortcuts row
    // further down comes after them; both expected lists follow that order.
    QCOMPARE(w.enabledRows(), QStringList{"commandMenu"} + callControls);
    w.shell->run("commandMenu");
    QVERIFY(!w.c.commandMenuOpen());
    // The flag and the slot are separate: running the row cleared the flag, and the modal has to
    // be taken out by hand before the next step.
    w.showModal(false);

    // The sheet open: the same the other way round.
    w.shell->run("shortcuts");
    w.showModal(true);
    QVERIFY(w.c.shortcutsOpen() && !w.c.canCommand());
    QCOMPARE(w.enabledRows(), callControls + QStringList{"shortcuts"});
    w.shell->run("shortcuts");
    QVERIFY(!w.c.shortcutsOpen());
    // Any other modal closes the gate alone.
    QVERIFY(!w.c.canCommand());
    // At this point neither the palette nor the sheet is open, so the filled slot is the only
    // thing left that can close the gate. Emptying it opens the gate again.
    w.showModal(false);
    QVERIFY(w.c.canCommand());
    w.states->calls.setCall(nullptr);
  }

  // Walks through the order in which a project is found: the open task's own project, then the
  // last one used in this workspace, then the first in the sidebar. The values are chosen so that
  // each step gives a different answer from the next fallback.
  void theProjectForANewTaskAndTheOpenTask() {
    Desk w;
    w.signIn(noSidebar);
    QCOMPARE(w.c.projectForNewTask(), std::nullopt);  // no sidebar, no project
    w.signIn();
    // The preference key ends in the workspace id, so the remembered project belongs to w1 alone.
    w.m->prefs()->setText("projects.last.w1", "p2");
    w.m->setSelection(Destination::issue("t1"));
    QCOMPARE(w.c.openIssue(), std::nullopt);  // its detail is not loaded yet
    QCOMPARE(w.c.projectForNewTask(), std::optional<std::string>("p2"));
    // With the memory gone the answer falls from p2 to p1, the first project that signIn() puts in
    // the sidebar.
    w.m->prefs()->remove("projects.last.w1");
    QCOMPARE(w.c.projectForNewTask(), std::optional<std::string>("p1"));
    QVERIFY(!w.on("copyId") && !w.on("deleteTask") && !w.on("taskActions"));

    // A loaded detail counts only if its id is that of the selection. Here t1 is selected and t2
    // is loaded, so no task is open.
    w.states->tasks.setIssueDetail(IssueDetail{task("t2", "p2")});
    QCOMPARE(w.c.openIssue(), std::nullopt);  // another task's detail
    w.states->tasks.setIssueDetail(IssueDetail{task("t1", "p2")});
    QCOMPARE(w.c.openIssue()->id, std::string("t1"));
    // The remembered project was removed and the sidebar's first is p1, so p2 can only have come
    // from the open task.
    QCOMPARE(w.c.projectForNewTask(), std::optional<std::string>("p2"));
    QVERIFY(w.on("copyId") && w.on("deleteTask") && w.on("taskActions"));
    w.c.newTask();
    QCOMPARE(w.m->request()->id(), std::string("task-p2"));

    // A personal page belongs to no project.
    DocsTree docs;
    // The page is put under personal and not under tree, the part of the docs that
    // theFileAndGoRowsOfAGuest fills.
    docs.personal = {test::node("mine", 0, {})};
    w.states->docs.setDocs(docs);
    w.m->prefs()->setText("projects.last.w1", "p2");
    w.m->setSelection(Destination::page("mine"));
    // The sidebar begins with p1, so getting p2 shows that the remembered project is asked before
    // the first one.
    QCOMPARE(w.c.projectForNewTask(), std::optional<std::string>("p2"));
    QVERIFY(w.c.allIssues().empty());  // no client to read
  }

  void theFileAndGoRowsOfAGuest() {
    Desk w;
    w.signIn(asGuest, {});
    w.m->setSpace(AppSpace::chat);
    QCOMPARE(w.title("new"), QStringLiteral("New Task"));
    QVERIFY(!w.on("new") && !w.on("newProject"));
    // Builds each row id from the space's own text, "space." followed by for example "chat", and
    // returns the enabled ones in the order of allCases.
    const auto spaces = [&] {
      QStringList out;
      for (const auto space : app::allCases<AppSpace>())
        if (w.on(QStringLiteral("space.") + QString::fromUtf8(app::text(space))))
          out.append(QString::fromUtf8(app::text(space)));
      return out;
    };
    QCOMPARE(spaces(), (QStringList{"inbox", "chat"}));
    // Edits a copy of the current sidebar, so the guest flag and the channels stay as they were
    // and only the projects change.
    Sidebar bar = *w.m->sidebar();
    bar.projects = {test::nav("p1", "One")};
    w.m->setSidebar(bar);
    DocsTree docs;
    // One page in the tree is enough to open docs to the guest, just as one project opens
    // projects. Calendar and people stay off.
    docs.tree = {test::node("g", 0, {})};
    w.states->docs.setDocs(docs);
    QCOMPARE(spaces(), (QStringList{"inbox", "chat", "projects", "docs"}));
    // The number is the space's place among all six, not among the enabled ones: only four are on
    // for this guest, and people still has 6.
    QCOMPARE(w.row("space.people")->value("shortcut").toString(), QStringLiteral("Ctrl+6"));

    // A member in projects with nowhere to put a task.
    Desk v;
    // In projects a member without any project can't make a task, so "New" is off while "New
    // Project" stays on. Moving the same desk to docs turns "New" on again, as a page needs no
    // project.
    v.signIn(asMember, {});
    v.m->setSpace(AppSpace::projects);
    QVERIFY(!v.on("new") && v.on("newProject"));
    v.m->setSpace(AppSpace::docs);
    QVERIFY(v.on("new") && v.on("newPersonalPage"));
    QCOMPARE(v.row("newPersonalPage")->value("shortcut").toString(), QStringLiteral("Ctrl+Alt+N"));
  }

  // The steps follow the sidebar that signIn() sets, with c1 before c2. Each move also goes into
  // the history, so back and forward are checked on the same path.
  void historyAndSidebarSteps() {
    Desk w;
    w.signIn();
    QVERIFY(!w.on("back") && !w.on("forward"));
    w.shell->run("nextInSidebar");  // from nowhere to the first entry
    QCOMPARE(w.m->selection(), std::optional(Destination::channel("c1")));
    w.shell->run("nextInSidebar");
    QCOMPARE(w.m->selection(), std::optional(Destination::channel("c2")));
    // Two steps have been made, nothing to c1 and c1 to c2, so back leads to c1 and then forward
    // becomes available.
    QVERIFY(w.on("back"));
    w.shell->run("back");
    QCOMPARE(w.m->selection(), std::optional(Destination::channel("c1")));
    QVERIFY(w.on("forward"));
    // The step stops at the start of the sidebar and doesn't wrap round to its last entry.
    w.shell->run("previousInSidebar");  // the first: nothing before it
    QCOMPARE(w.m->selection(), std::optional(Destination::channel("c1")));
    w.shell->run("space.people");
    QCOMPARE(w.m->space(), AppSpace::people);
  }

  void theInboxRows() {
    Desk w;
    w.signIn();
    auto& inbox = w.states->inbox;
    // The list already has an unread item before the inbox is selected, so in the next checks it
    // is the selection that holds Mark All Read back and not an empty list.
    inbox.setInboxItems({inboxItem("i1", true)});
    // Elsewhere: no Done row, and Mark All Read waits for the inbox.
    w.m->setSelection(Destination::channel("c1"));
    QVERIFY(!w.row("inboxDone") && !w.on("markAllRead"));
    QVERIFY(w.row("deleteTask") && !w.row("deleteTaskPlaceholder"));

    w.m->setSelection(Destination::inbox());
    inbox.setInboxItems({inboxItem("i1", true)});
    QVERIFY(w.on("markAllRead"));
    // An unread item in the list is not enough for these four rows: they act on the open item, and
    // no detail has been set yet.
    for (const char* id : {"inboxDone", "snooze", "markUnread", "unfollow"}) QVERIFY(!w.on(id));
    QVERIFY(!w.row("deleteTask"));
    // The placeholder stands where the delete row was, always off in these checks and with no
    // shortcut, which leaves Ctrl+Backspace free for another row.
    QCOMPARE(w.row("deleteTaskPlaceholder")->value("shortcut").toString(), QString());
    QVERIFY(!w.on("deleteTaskPlaceholder"));
    // Ctrl+Backspace has one owner whatever is selected.
    const auto owners = [&] {
      int n = 0;
      for (const auto& v : w.shell->commandList())
        n += v.toMap().value("shortcut") == QStringLiteral("Ctrl+Backspace");
      return n;
    };
    QCOMPARE(owners(), 1);

    inbox.setInboxDetail(InboxDetail{inboxItem("i1", true), {}, {}});
    for (const char* id : {"inboxDone", "snooze", "markUnread", "unfollow"}) QVERIFY(w.on(id));
    QCOMPARE(w.title("inboxDone"), QStringLiteral("Mark Done"));
    QCOMPARE(w.title("snooze"), QStringLiteral("Snooze…"));
    w.shell->run("snooze");
    QCOMPARE(inbox.snoozing()->id, std::string("i1"));  // the chooser opens
    // Cleared by hand so that the later check can tell whether the second run opened the chooser
    // again.
    inbox.setSnoozing(std::nullopt);
    // The box alone changes the titles; the open item stays the same. Snoozed turns "Snooze…" into
    // "Unsnooze", and done turns "Mark Done" into "Move to Inbox".
    inbox.setInboxBox(InboxBox::snoozed);
    QCOMPARE(w.title("snooze"), QStringLiteral("Unsnooze"));
    w.shell->run("snooze");
    QVERIFY(!inbox.snoozing());  // ends the snooze, no chooser
    inbox.setInboxBox(InboxBox::done);
    QCOMPARE(w.title("inboxDone"), QStringLiteral("Move to Inbox"));
    // The same item, now read: with no unread item in the list there is nothing to mark and the
    // row goes off.
    inbox.setInboxItems({inboxItem("i1", false)});
    QVERIFY(!w.on("markAllRead"));
    w.m->setSelection(Destination::issue("t1"));
    QCOMPARE(owners(), 1);
  }

  void theCallRows() {
    Desk w;
    w.signIn();
    const auto titles = [&] {
      return QStringList{w.title("mic"), w.title("camera"), w.title("share"), w.title("hand")};
    };
    // With no call the titles are the ones for microphone on and the rest off, the same state a
    // new FakeCall has, though the rows themselves are off.
    QCOMPARE(titles(), (QStringList{"Mute", "Turn Camera On", "Share Screen", "Raise Hand"}));
    for (const auto& id : callControls) QVERIFY(!w.on(id));

    // The huddle title compares the live call's channel with the selected one: c2 has the call and
    // offers to join, c1 has none and offers to start. A project is not a channel, so there the
    // row is off.
    CallInfo live;
    live.id = "call1";
    live.channelId = "c2";
    w.states->calls.setLiveCalls({live});
    w.m->setSelection(Destination::channel("c2"));
    QCOMPARE(w.title("huddle"), QStringLiteral("Join Huddle"));
    w.m->setSelection(Destination::channel("c1"));
    QCOMPARE(w.title("huddle"), QStringLiteral("Start Huddle"));
    QVERIFY(w.on("huddle"));
    w.m->setSelection(Destination::project("p1"));
    QVERIFY(!w.on("huddle"));

    FakeCall call;
    w.states->calls.setCall(&call);
    // Made after setCall(), so a signal caused by attaching the call is not in the count.
    QSignalSpy told(w.shell.get(), &shell::ShellLogic::commandsChanged);
    for (const char* id : {"mic", "camera", "share", "hand"}) w.shell->run(id);
    QVERIFY(!call.micOn && call.cameraOn && call.sharing && call.handRaised);
    QCOMPARE(told.count(), 4);  // each flag redraws the menu
    QCOMPARE(titles(), (QStringList{"Unmute", "Turn Camera Off", "Stop Sharing", "Lower Hand"}));
    int shown = 0;
    int left = 0;
    // The hooks belong to the process and not to this desk, and these two capture local counters
    // by reference. They must be emptied before the test returns, or a later run would write to
    // variables that are gone.
    commands::callHooks() = {[&](app::SessionCore&) { ++shown; },
                             [&](app::SessionCore&) { ++left; }};
    w.shell->run("callWindow");
    w.shell->run("leaveCall");
    QCOMPARE(std::pair(shown, left), std::pair(1, 1));
    commands::callHooks() = {};
    w.states->calls.setCall(nullptr);
  }

  void theTaskRowsAndTheToggles() {
    Desk w;
    w.signIn();
    w.m->setSelection(Destination::issue("t1"));
    w.states->tasks.setIssueDetail(IssueDetail{task("t1", "p1")});
    auto* clipboard = QGuiApplication::clipboard();
    // Puts other text there first, so that the key found afterwards must have come from this run.
    clipboard->setText("earlier");
    w.shell->run("copyId");
    QCOMPARE(clipboard->text(), QStringLiteral("ENG-t1"));  // the key, not the id
    QCOMPARE(clipboard->mimeData()->formats(), QStringList{"text/plain"});
    // Running the row doesn't delete: it stores the task that is waiting for confirmation, and
    // that is what is read back and cleared here.
    w.shell->run("deleteTask");
    QCOMPARE(w.states->tasks.confirmingDelete()->id, std::string("t1"));
    w.states->tasks.setConfirmingDelete(std::nullopt);

    QSignalSpy opened(&w.c, &commands::CommandsState::commandMenuOpenChanged);
    w.shell->run("taskActions");
    QVERIFY(w.c.commandMenuOpen());
    w.shell->run("taskActions");  // gated while the menu is open: nothing, no notice
    QCOMPARE(opened.count(), 1);
    w.shell->run("commandMenu");
    w.shell->run("commandMenu");
    // The count goes 1 for the first opening, still 1 after the gated run, then 2 for closing and
    // 3 for opening again, which leaves the menu open.
    QCOMPARE(opened.count(), 3);
    QVERIFY(w.c.commandMenuOpen());
  }

  // Lengths follow the scale and opacities the theme, so each scale appears with both themes and
  // repeats its numbers.
  void keycapsFollowTheScaleAndTheTheme_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QList<int>>("lengths");       // gap, padding, minimum, radius
    QTest::addColumn<QList<double>>("opacities");  // text, fill, border
    QTest::newRow("1.0 dark") << 1.0 << true << QList<int>{3, 5, 20, 5}
                              << QList<double>{0.82, 0.08, 0.16};
    QTest::newRow("1.0 light") << 1.0 << false << QList<int>{3, 5, 20, 5}
                               << QList<double>{0.8, 0.035, 0.1};
    // Scaled lengths are rounded to the nearest whole number: 3 becomes 3.75 and then 4, 5 becomes
    // 6.25 and then 6, and 20 becomes 25. Cutting off would give a gap of 3, rounding up a padding
    // of 7.
    QTest::newRow("1.25 dark") << 1.25 << true << QList<int>{4, 6, 25, 6}
                               << QList<double>{0.82, 0.08, 0.16};
    QTest::newRow("1.25 light") << 1.25 << false << QList<int>{4, 6, 25, 6}
                                << QList<double>{0.8, 0.035, 0.1};
  }
  void keycapsFollowTheScaleAndTheTheme() {
    QFETCH(double, scale);
    QFETCH(bool, dark);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<double>, opacities);
    const auto l = kit::keycapLook(scale, dark);
    QCOMPARE((QList<int>{l.gap, l.padding, l.minimum, l.radius}), lengths);
    QCOMPARE((QList<double>{l.text, l.fill, l.border}), opacities);
    // The caps are joined with single spaces into one text, and an empty list gives an empty text
    // with no stray separator.
    QCOMPARE(kit::KeycapStyle::label({"Ctrl", "⇧", "C"}), QStringLiteral("Ctrl ⇧ C"));
    QCOMPARE(kit::KeycapStyle::label({}), QString());
  }

  void theSheetsSearch_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("left");  // "Group: row, row"
    QTest::addColumn<QStringList>("right");
    // A query of blanks and tabs is trimmed to nothing and leaves both tables whole: 17 rows on
    // the left and 14 on the right, the 31 that theTablesHoldTheirRowsAndCaps counts.
    QTest::newRow("blanks") << " \t " << QStringList{"General: 5", "Go to: 7", "Calls: 5"}
                            << QStringList{"Create: 4", "On a task: 3", "Writing: 4",
                                           "In a doc: 3"};
    // Case is ignored, and a match in a group's title keeps all its rows: "Copy ID" has no "task"
    // in it and stays because it belongs to "On a task".
    QTest::newRow("task") << "TASK" << QStringList{}
                          << QStringList{"Create: New task, in Projects",
                                         "On a task: Task actions, Copy ID, Delete task"};
    QTest::newRow("call") << "call" << QStringList{"Calls: 5"} << QStringList{};
    QTest::newRow("new") << "new" << QStringList{} << QStringList{"Create: 4", "Writing: New line"};
    // Matches may lie inside a word, as in "Settings" and "window". "Writing" holds the letters in
    // its title and so stays whole. Some labels contain a comma themselves: the Create entry lists
    // three rows, not six.
    QTest::newRow("in") << "in"
                        << QStringList{"General: Settings",
                                       "Go to: Inbox, Previous / next in sidebar",
                                       "Calls: Huddle in this channel, Open the call window"}
                        << QStringList{
                               "Create: New task, in Projects, New channel, in Chat and "
                               "Inbox, New page, in Docs",
                               "Writing: 4", "In a doc: 3"};
    // The no-break space in front is trimmed like a plain one. "In a doc" is missing from the
    // result because the whole of "docs" has to match.
    QTest::newRow("docs") << "\u00A0Docs " << QStringList{"Go to: Docs"}
                          << QStringList{"Create: New page, in Docs"};
    QTest::newRow("caps") << "⌘" << QStringList{} << QStringList{};
    QTest::newRow("esc") << "esc" << QStringList{} << QStringList{};
    // A line break at the end is not trimmed, unlike blanks and tabs, so this finds nothing
    // although "call" alone finds five rows.
    QTest::newRow("line break") << "call\n" << QStringList{} << QStringList{};
  }
  void theSheetsSearch() {
    QFETCH(QString, query);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    // Writes a table in the notation of the test data, so a mismatch prints as readable text. A
    // group without matches must be gone from the table, or it would appear here as a bare title.
    const auto shown = [&](const std::vector<commands::ShortcutGroup>& table) {
      QStringList out;
      for (const auto& g : table) {
        QStringList labels;
        for (const auto& r : g.items) labels.append(r.label);
        out.append(g.title + ": " + labels.join(", "));
      }
      return out;
    };
    // A whole group is written by its count of rows.
    const auto whole = [](const std::vector<commands::ShortcutGroup>& full, QStringList expected) {
      // Turns for example "Calls: 5" into the title followed by its five labels. The count must
      // equal the size of the full group; if it doesn't, the entry stays as written and the
      // comparison fails, so a changed table is noticed.
      for (auto& e : expected) {
        const auto title = e.section(": ", 0, 0);
        for (const auto& g : full)
          if (g.title == title && e == title + ": " + QString::number(g.items.size())) {
            QStringList labels;
            for (const auto& r : g.items) labels.append(r.label);
            e = title + ": " + labels.join(", ");
          }
      }
      return expected;
    };
    QCOMPARE(shown(commands::filtered(commands::leftShortcuts(), query)),
             whole(commands::leftShortcuts(), left));
    QCOMPARE(shown(commands::filtered(commands::rightShortcuts(), query)),
             whole(commands::rightShortcuts(), right));
    commands::ShortcutsSheetLogic sheet;
    sheet.setQuery(query);
    // Both sides have to be empty: "call" leaves only the left table with rows, and the sheet
    // still has something to show.
    QCOMPARE(sheet.nothing(), left.isEmpty() && right.isEmpty());
    // The message repeats the query as it was typed, without the trimming and lower-casing used
    // for the search.
    if (sheet.nothing())
      QCOMPARE(sheet.nothingText(), "No shortcut matches \u201C" + query + "\u201D");
  }

  void theTablesHoldTheirRowsAndCaps() {
    int rows = 0;
    for (const auto* table : {&commands::leftShortcuts(), &commands::rightShortcuts()})
      for (const auto& g : *table) rows += int(g.items.size());
    QCOMPARE(rows, 31);
    const auto& general = commands::leftShortcuts().front().items;
    // Rows are addressed by position, so inserting one above shifts these checks. The last cap is
    // the real minus sign, U+2212, and not a hyphen.
    QCOMPARE(general[3].keys, (QStringList{"Ctrl", "+", "\u2212"}));
    QCOMPARE(commands::leftShortcuts()[1].items[6].keys, (QStringList{"Alt", "↑", "↓"}));
    QCOMPARE(commands::rightShortcuts()[1].items[2].keys, (QStringList{"Ctrl", "⌫"}));
    QCOMPARE(commands::shortcutQuery(QStringLiteral("\tİX ")), QStringLiteral("i\u0307x"));
  }
};

// Both QObject classes are defined in a .cpp file, so their generated meta-object code has to be
// included at its end; without it the test would not link.
VUSK_QT_TEST(CommandsTest)
#include "commands_test.moc"
