// The command menu's catalogue over a fake model face (matching and ranking, the actions, the
// places, the task property lists, workspaces and themes, the people of a group message) and
// one opening of the menu over the offline session core (sections, keys, running, picking, chips
// and hints).

#include <QSignalSpy>
#include <QtTest>

#include "app/commands/CommandCatalog.h"
#include "app/commands/CommandMenuLogic.h"
#include "app/commands/CommandsState.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/tasks/TasksState.h"
#include "core/docs.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::commands;
using app::Destination;

namespace palette_test {

using test::member;

// Fixture whose details many tests lean on: the id "i42" differs from the identifier "ENG-42", so
// a mix-up of the two shows. It has a project, two labels and a due day but no assignee or parent,
// and it sets no priority.
IssueRecord eng42() {
  IssueRecord t;
  t.id = "i42";
  t.identifier = "ENG-42";
  t.title = "Fix login flow";
  t.state = {"s1", "Todo", StateKindRecord::unstarted, "#999999", 0};
  t.project = {"p1", "Web app", "#3366FF"};
  t.labels = {{"l1", "Design", "#FF0000"}, {"l2", "Web", "#00FF00"}};
  t.dueDate = "2025-03-05";
  return t;
}

// Builds a bare row whose id is its title. The id must be copied before the title is moved from,
// or it would come out empty.
CommandItem plain(std::string title, std::string meta = {}, std::string aliases = {}) {
  CommandItem i;
  i.id = title;
  i.title = std::move(title);
  i.meta = std::move(meta);
  i.aliases = std::move(aliases);
  return prepared(i);
}

// The model as plain fields; every action is written down.
struct FakeHost : CommandHost {
  // While this is empty, sidebar() returns null, so a test that leaves it unset also exercises the
  // path without a sidebar.
  std::optional<Sidebar> bar;
  std::vector<MemberRecord> people;
  std::vector<DocNode> pages;
  std::map<std::string, std::string> projectOfPage;
  std::vector<IssueRecord> tasks;
  std::optional<IssueRecord> open;
  std::optional<Destination> where;
  std::string thing = "channel";
  bool projectToPutTasksIn = true;
  bool back = false;
  std::vector<WorkflowStateRecord> states;
  std::vector<LabelRecord> labels;
  std::vector<ProjectChoice> choices;
  std::optional<ProjectInfo> info;
  // One workspace by default. A test that needs the switch row or a real choice pushes a second
  // one.
  std::vector<WorkspaceInfo> spaces{{"w1", "Acme"}};
  std::optional<std::string> current = "w1";
  std::optional<std::string> personal;
  std::optional<bool> muted;
  QDate day{2026, 3, 16};  // a Monday
  std::vector<std::string> picks;
  // The label set last sent, by task id. It lets a second pick build on the first while the task
  // record itself is still unchanged.
  std::map<std::string, std::vector<std::string>> sent;
  std::vector<std::string> calls;
  // Property edits are kept whole here and not written to calls, so a test can look at the field,
  // the value, the priority or the labels of each.
  std::vector<TaskEdit> edits;

  const Sidebar* sidebar() const override { return bar ? &*bar : nullptr; }
  const std::vector<MemberRecord>& members() const override { return people; }
  const std::vector<DocNode>& docPages() const override { return pages; }
  // The pointer goes into pages, so it holds only until that vector changes. An unknown id gives
  // null.
  const DocNode* page(const std::string& id) const override {
    const auto at = std::ranges::find(pages, id, &DocNode::id);
    return at == pages.end() ? nullptr : &*at;
  }
  std::optional<std::string> docProject(const std::string& id) const override {
    const auto at = projectOfPage.find(id);
    return at == projectOfPage.end() ? std::nullopt : std::optional(at->second);
  }
  const std::vector<IssueRecord>& issues() const override { return tasks; }
  std::optional<IssueRecord> openIssue() const override { return open; }
  std::optional<Destination> selection() const override { return where; }
  std::vector<Destination> recent() const override { return {}; }
  std::string title(const Destination& d) const override { return d.id; }
  std::string newThing() const override { return thing; }
  bool canNewTask() const override { return projectToPutTasksIn; }
  bool canGoBack() const override { return back; }
  const std::vector<WorkflowStateRecord>& workflowStates() const override { return states; }
  const std::vector<LabelRecord>& labelChoices() const override { return labels; }
  const std::vector<ProjectChoice>& projectChoices() const override { return choices; }
  const ProjectInfo* projectInfo() const override { return info ? &*info : nullptr; }
  std::vector<WorkspaceInfo> workspaces() const override { return spaces; }
  std::optional<std::string> workspaceId() const override { return current; }
  std::vector<ThemeChoice> themes() const override {
    return {{"day", "Day", false, "#111111", "#2222FF"},
            {"night", "Night", true, "#000000", "#FF8800"}};
  }
  std::string themeName() const override { return "Day"; }
  std::string workspaceThemeName() const override { return "Day"; }
  std::optional<std::string> personalThemeCode() const override { return personal; }
  bool isFavorite(const std::string&) const override { return false; }
  std::optional<NavItem> linkedChannel(const std::string&) const override { return {}; }
  std::optional<NavItem> linkedProject(const std::string&) const override { return {}; }
  std::optional<bool> channelMuted() const override { return muted; }
  QDate today() const override { return day; }
  // Uses a fixed English locale instead of the default one, so "Mar 5" comes out the same whatever
  // default a test has set.
  QString monthDay(QDate d) const override {
    return QLocale(QLocale::English).toString(d, "MMM d");
  }

  // Appends in call order, which lets a test check the sequence as well as the calls, for example
  // "close" before "dm u2,u3".
  void note(std::string what) { calls.push_back(std::move(what)); }
  // A destination without a key is written down as "?" so that the call still leaves a trace.
  void select(const Destination& d) override { note("select " + d.key().value_or("?")); }
  // Records the number behind the enum value, which is why running the docs row is expected as
  // "space 3".
  void openSpace(app::AppSpace s) override { note("space " + std::to_string(int(s))); }
  void newTask() override { note("newTask"); }
  void newTaskIn(const std::string& p) override { note("newTaskIn " + p); }
  void newProject() override { note("newProject"); }
  void newChannel() override { note("newChannel"); }
  void newPage() override { note("newPage"); }
  void setStatus() override { note("setStatus"); }
  void showShortcuts() override { note("shortcuts"); }
  void goBack() override { note("goBack"); }
  void copyText(const std::string& t) override { note("copy " + t); }
  void confirmDelete(const IssueRecord& t) override { note("delete " + t.id); }
  void toggleFavorite(const std::string& p) override { note("favorite " + p); }
  void toggleMute(const std::string& c) override { note("mute " + c); }
  void moveIssue(const std::string& i, const std::string& s) override {
    note("move " + i + " " + s);
  }
  void editIssue(TaskEdit e) override { edits.push_back(std::move(e)); }
  void selectWorkspace(const std::string& id) override { note("workspace " + id); }
  void setPersonalThemeCode(std::optional<std::string> c) override {
    note("theme " + c.value_or("none"));
  }
  // Puts a comma before every id but the first: u2 and u3 become "dm u2,u3". The order is that of
  // the ids passed in.
  void openDM(std::vector<std::string> ids) override {
    std::string all;
    for (const auto& id : ids) all += (all.empty() ? "" : ",") + id;
    note("dm " + all);
  }
  void close() override { note("close"); }
  const std::vector<std::string>& picked() const override { return picks; }
  // Appends without checking for duplicates or a limit, so the cap of eight that the people test
  // sees has to come from the row's action and not from this fake.
  void addPicked(const std::string& id) override { picks.push_back(id); }
  // Nothing sent gives nullopt, which is different from a sent set that is empty: the latter means
  // all labels were taken off.
  std::optional<std::vector<std::string>> sentLabels(const std::string& id) const override {
    const auto at = sent.find(id);
    return at == sent.end() ? std::nullopt : std::optional(at->second);
  }
  void setSentLabels(const std::string& id, std::vector<std::string> set) override {
    sent[id] = set;
  }
};

QStringList ids(const std::vector<CommandItem>& rows) {
  QStringList out;
  for (const auto& r : rows) out.append(QString::fromStdString(r.id));
  return out;
}
QStringList titles(const std::vector<CommandItem>& rows) {
  QStringList out;
  for (const auto& r : rows) out.append(QString::fromStdString(r.title));
  return out;
}
// Gives an empty list both for a row without keys and for a row that isn't there, so one
// comparison also covers roles that don't get the row.
QStringList keysOf(const std::vector<CommandItem>& rows, const std::string& id) {
  QStringList out;
  for (const auto& r : rows)
    if (r.id == id)
      for (const auto& k : r.keys) out.append(QString::fromStdString(k));
  return out;
}
// Returns a reference into rows, so a temporary list may be passed only when the result is used
// within the same full expression, as in runIt(find(peopleItems(h), ...)). An unknown id ends the
// whole run through qFatal, so the end iterator is not dereferenced.
const CommandItem& find(const std::vector<CommandItem>& rows, const std::string& id) {
  const auto at = std::ranges::find(rows, id, &CommandItem::id);
  if (at == rows.end()) qFatal("no row %s", id.c_str());
  return *at;
}
// Runs the row's action directly, without the menu logic. Any "close" in the recorded calls
// therefore comes from the action itself.
void runIt(const CommandItem& item) {
  std::visit(
      [](const auto& r) {
        // The check is made for each alternative of the variant at compile time. One without an
        // action member, such as a row that opens a list, compiles to nothing and is skipped
        // silently.
        if constexpr (requires { r.action; }) r.action();
      },
      item.run);
}
ListPtr listOf(const CommandItem& item) { return std::get<RunList>(item.run).list; }

// The offline session core with its states, as the menu reads it.
struct MenuDesk {
  // The order of these fields matters: the core is made from the directory, the states from the
  // core, and c refers into the states. Since fields are destroyed in reverse, the directory
  // outlives them all.
  test::TempDir dir;
  std::unique_ptr<app::SessionCore> m = std::make_unique<app::SessionCore>(test::modelEnv(dir));
  std::unique_ptr<shell::AppStates> states = std::make_unique<shell::AppStates>(*m);
  CommandsState& c = states->commands;

  // Signs in as "me" with two workspaces, which the workspace row needs. Project p2 is named
  // "Recent" to clash with a section title, and Grace is both a direct channel and a member, while
  // Ann and Bob are members only.
  MenuDesk() {
    SessionInfo session;
    session.userId = "me";
    session.workspaces = {{"w1", "Acme"}, {"w2", "Beta"}};
    m->setSession(session);
    m->setWorkspaceId("w1");
    Sidebar bar;
    bar.channels = {test::nav("c1", "general")};
    bar.direct = {test::nav("d1", "Grace")};
    bar.projects = {test::nav("p1", "Web app"), test::nav("p2", "Recent")};
    m->setSidebar(bar);
    m->setMembers({member("me", "Me", true), member("u2", "Ann"), member("u3", "Bob"),
                   member("u4", "Grace")});
  }
  // The states are built on the core, so they have to go first. The explicit resets keep that
  // order even if the fields are moved around.
  ~MenuDesk() {
    states.reset();
    m.reset();
  }
  [[nodiscard]] QStringList sectionTitles(CommandMenuLogic& s) const {
    QStringList out;
    for (const auto& sec : s.sections()) out.append(QString::fromStdString(sec.title));
    return out;
  }
};

// Reads the chips as the variant maps they are handed out as. A chip without a "title" would show
// up as an empty string instead of being dropped.
QStringList chipTitles(const CommandMenuLogic& s) {
  QStringList out;
  for (const auto& c : s.chips()) out.append(c.toMap().value("title").toString());
  return out;
}
QStringList hintLabels(const CommandMenuLogic& s) {
  QStringList out;
  for (const auto& h : s.hints()) out.append(h.toMap().value("label").toString());
  return out;
}

}  // namespace palette_test

using namespace palette_test;

// Each private slot is a test that builds its own FakeHost or MenuDesk, so they share no model
// state. The one thing that crosses between them is the process-wide default locale. A slot ending
// in _data supplies the rows for the slot of the same name.
class PaletteTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the tests, so locale-dependent text doesn't vary with the
  // machine they run on.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void filterMatchesEveryTermAndRanks_data() {
    QTest::addColumn<QStringList>("rows");  // title|meta|aliases
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected");
    const int all = std::numeric_limits<int>::max();
    // The query matches in any case, and the place of the match decides the order: "Marketing"
    // starts with it, "Team mail" has a word that does, and "Roadmap" only contains it.
    QTest::newRow("prefix, word, inside")
        << QStringList{"Marketing", "Roadmap", "Team mail"} << "MA" << all
        << QStringList{"Marketing", "Team mail", "Roadmap"};
    // The terms need not stand together: "ENG-7 Fix the login page" has both and stays, while "Fix
    // the page" lacks "login" and goes.
    QTest::newRow("every term") << QStringList{"Fix login flow", "Fix the page",
                                               "ENG-7 Fix the login page"}
                                << "fix login" << all
                                << QStringList{"Fix login flow", "ENG-7 Fix the login page"};
    // An empty query skips the limit altogether: all three rows come back though the limit is 2.
    QTest::newRow("empty query keeps all past the limit")
        << QStringList{"b", "a", "c"} << "" << 2 << QStringList{"b", "a", "c"};
    // A query of blanks has no terms to fail on, so each row matches, but unlike the empty query
    // it is still cut to the limit.
    QTest::newRow("blanks match all, in order, limited")
        << QStringList{"b", "a", "c"} << "  " << 2 << QStringList{"b", "a"};
    QTest::newRow("alias prefix ranks first")
        << QStringList{"ENG-42 Fix login flow|Web app|ENG-42", "Eng notes"} << "eng-42" << all
        << QStringList{"ENG-42 Fix login flow"};
    // "Zed" comes first in the input but has the word only in its meta, so it falls behind the row
    // with the word in its title.
    QTest::newRow("meta only ranks last")
        << QStringList{"Zed|Web app", "Web app"} << "web" << all << QStringList{"Web app", "Zed"};
    // Four word matches fill the limit of 4 before the prefix match is reached. Stopping at the
    // fourth hit would lose "Proj e"; instead it goes first and "My proj d" drops out.
    QTest::newRow("a best match pushes the last out")
        << QStringList{"My proj a", "My proj b", "My proj c", "My proj d", "Proj e"} << "proj" << 4
        << QStringList{"Proj e", "My proj a", "My proj b", "My proj c"};
    // Folding only ASCII letters would leave the capital É as it is, and the lower-case query
    // would then find nothing.
    QTest::newRow("lower-cased beyond ASCII")
        << QStringList{"ÉCOLE"} << "éco" << all << QStringList{"ÉCOLE"};
  }
  void filterMatchesEveryTermAndRanks() {
    QFETCH(QStringList, rows);
    QFETCH(QString, query);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    std::vector<CommandItem> items;
    for (const auto& r : rows) {
      // split gives at least one part, so parts[0] is always there, while value() returns an empty
      // string for a missing meta or alias.
      const auto parts = r.split('|');
      items.push_back(plain(parts[0].toStdString(), parts.value(1).toStdString(),
                            parts.value(2).toStdString()));
    }
    QCOMPARE(titles(filter(items, query.toStdString(), limit)), expected);
  }

  // A lower rank is a better match. "eng-42" starts the row (0) and "login" starts a later word
  // (1). "42" gets 2 because the hyphen before it doesn't begin a new word, and "web" gets 2
  // because it isn't in the title.
  void aTasksKeyRanksByWhereItMatches() {
    FakeHost h;
    const auto row = taskItem(h, eng42());
    QCOMPARE(row.id, std::string("issue:i42"));
    QCOMPARE(row.title, std::string("ENG-42 Fix login flow"));
    QCOMPARE(row.meta, std::string("Web app"));
    QCOMPARE(rank(row, "eng-42"), 0);
    QCOMPARE(rank(row, "42"), 2);
    QCOMPARE(rank(row, "login"), 1);
    QCOMPARE(rank(row, "web"), 2);
    QCOMPARE(trimmed(" \tfix \t"), std::string("fix"));
  }

  void actionsFollowTheSpaceAndTheRole_data() {
    QTest::addColumn<QString>("thing");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("canTask");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("withCtrlN");
    // The full list in display order. mid(1) below takes off its first entry, "new-task", for the
    // case where no project can take a task.
    const QStringList member{"new-task", "new-project", "new-channel", "new-page", "message-people",
                             "status",   "workspace",   "theme",       "shortcuts"};
    QTest::newRow("projects") << "task" << false << true << member << "new-task";
    QTest::newRow("chat") << "channel" << false << true << member << "new-channel";
    QTest::newRow("docs") << "page" << false << true << member << "new-page";
    // An event, or nothing at all, has no create row among these, so no row gets Ctrl+N.
    QTest::newRow("calendar") << "event" << false << true << member << "";
    QTest::newRow("people") << "" << false << true << member << "";
    QTest::newRow("nowhere to put a task")
        << "channel" << false << false << member.mid(1) << "new-channel";
    // The role wins over the space: although a task could be created here, a guest loses all four
    // create rows and with them the Ctrl+N key.
    QTest::newRow("guest") << "task" << true << true
                           << QStringList{"message-people", "status", "workspace", "theme",
                                          "shortcuts"}
                           << "";
  }
  void actionsFollowTheSpaceAndTheRole() {
    QFETCH(QString, thing);
    QFETCH(bool, guest);
    QFETCH(bool, canTask);
    QFETCH(QStringList, expected);
    QFETCH(QString, withCtrlN);
    FakeHost h;
    h.bar.emplace().isGuest = guest;
    h.thing = thing.toStdString();
    h.projectToPutTasksIn = canTask;
    // The workspace row is offered only when there is another one to switch to, so its meta can't
    // be checked with the default single workspace.
    h.spaces.push_back({"w2", "Beta"});
    const auto rows = actions(h);
    QCOMPARE(ids(rows), expected);
    // Checks all three candidates, so a second row that also claimed Ctrl+N would fail. Rows a
    // guest doesn't get compare equal to the empty list.
    for (const auto& id : {"new-task", "new-channel", "new-page"})
      QCOMPARE(keysOf(rows, id), (id == withCtrlN ? QStringList{"Ctrl", "N"} : QStringList{}));
    // Unlike Ctrl+N, this key stays with the same row in every space. A guest is left out because
    // the row doesn't exist for that role.
    if (!guest) QCOMPARE(keysOf(rows, "new-project"), (QStringList{"Ctrl", "\u21E7", "N"}));
    QCOMPARE(find(rows, "workspace").meta, std::string("Acme"));
    QCOMPARE(find(rows, "theme").meta, std::string("Day"));
  }

  void oneWorkspaceOffersNoSwitch() {
    FakeHost h;
    QVERIFY(!ids(actions(h)).contains("workspace"));
  }

  // The digit belongs to the space and not to the row's position: for a guest the calendar is the
  // third row but keeps Ctrl+5. Numbering the visible rows would change the keys with the role.
  void jumpsKeepTheirDigitsForAGuest() {
    FakeHost h;
    h.bar.emplace().isGuest = true;
    auto rows = goTo(h);
    QCOMPARE(ids(rows), (QStringList{"go-inbox", "go-chat", "go-calendar", "go-people"}));
    QCOMPARE(keysOf(rows, "go-calendar"), (QStringList{"Ctrl", "5"}));
    h.bar->isGuest = false;
    h.back = true;
    rows = goTo(h);
    // Skips the six spaces a full member sees. The two rows after them are the ones that are not
    // spaces, and "go-back" needs a place to go back to.
    QCOMPARE(ids(rows).mid(6), (QStringList{"go-all", "go-back"}));
    runIt(find(rows, "go-back"));
    runIt(find(rows, "go-docs"));
    QCOMPARE(h.calls, (std::vector<std::string>{"goBack", "space 3"}));
  }

  // No project is open at first, so the list has no milestone row. The metas show each property's
  // current value, and an unset one, like the assignee, leaves the meta empty.
  void taskActionsFollowTheTask() {
    FakeHost h;
    auto task = eng42();
    auto rows = taskActions(h, task);
    QCOMPARE(ids(rows), (QStringList{"t-status", "t-assign", "t-priority", "t-labels", "t-due",
                                     "t-project", "t-copy", "t-delete"}));
    QCOMPARE(find(rows, "t-labels").meta, std::string("Design, Web"));
    // The stored text "2025-03-05" is read as a day and shown through the host's monthDay.
    QCOMPARE(find(rows, "t-due").meta, std::string("Mar 5"));
    QCOMPARE(find(rows, "t-status").meta, std::string("Todo"));
    QCOMPARE(find(rows, "t-assign").meta, std::string());
    runIt(find(rows, "t-copy"));
    runIt(find(rows, "t-delete"));
    QCOMPARE(h.calls, (std::vector<std::string>{"copy ENG-42", "delete i42"}));

    // A sub-task outside the open project: the smallest list.
    task.parentId = "i1";
    // Text that can't be read as a day must not vanish or break the row; it is shown as it was
    // written.
    task.dueDate = "next week";
    rows = taskActions(h, task);
    // One row fewer than the eight above, which is the effect of the parent id.
    QCOMPARE(rows.size(), std::size_t{7});
    QCOMPARE(find(rows, "t-due").meta, std::string("next week"));
    h.info = ProjectInfo{};
    h.info->id = "p1";
    h.info->milestones = {{"m1", "Beta"}};
    // The milestones come from the open project's page, so the row appears only when that page's
    // project is the task's own, here "p1" for both.
    QCOMPARE(ids(taskActions(h, task))[5], QString("t-milestone"));
    h.info->id = "p9";  // another project's page
    QVERIFY(!ids(taskActions(h, task)).contains("t-milestone"));
  }

  // Each kind of destination is turned into a row from what the model holds, and one the model
  // can't resolve gives no row.
  void placesBecomeRows() {
    FakeHost h;
    auto& bar = h.bar.emplace();
    bar.channels = {test::nav("c1", "general"), test::nav("c2", "secret")};
    bar.channels[1].private_ = true;
    // The member behind a direct channel is found by name: "Grace" matches u4, while "Nobody"
    // matches no one and leaves personId empty.
    bar.direct = {test::nav("d1", "Grace"), test::nav("d2", "Nobody")};
    bar.direct[0].online = true;
    bar.direct[1].online = false;
    bar.projects = {test::nav("p1", "Web app")};
    h.people = {member("me", "Me", true), member("u4", "Grace")};
    h.pages = {test::node("pg1", 0, {}), test::node("pg2", 0, {})};
    // pg2 points at a project that isn't in the sidebar. It still gets a row, but its meta is
    // plain "Doc" because there is no project name to add.
    h.projectOfPage = {{"pg1", "p1"}, {"pg2", "gone"}};

    const auto grace = itemFor(h, Destination::channel("d1"));
    QCOMPARE(grace->meta, std::string("Direct message"));
    QCOMPARE(grace->personId, std::optional<std::string>("u4"));
    QCOMPARE(itemFor(h, Destination::channel("d2"))->personId, std::nullopt);
    QCOMPARE(std::get<MarkSymbol>(itemFor(h, Destination::channel("c2"))->mark).name,
             std::string("lock"));
    // The project is given no colour here, so the mark falls back to a fixed one.
    QCOMPARE(std::get<MarkColor>(itemFor(h, Destination::project("p1"))->mark).hex,
             std::string("#8B93A1"));
    QCOMPARE(itemFor(h, Destination::page("pg1"))->meta, std::string("Doc in Web app"));
    QCOMPARE(itemFor(h, Destination::page("pg2"))->meta, std::string("Doc"));
    // A task gives a row only once it is among the loaded issues; the same call succeeds after
    // h.tasks is filled below.
    QVERIFY(!itemFor(h, Destination::issue("i42")));
    QVERIFY(!itemFor(h, Destination::inbox()));
    h.tasks = {eng42()};
    QCOMPARE(itemFor(h, Destination::issue("i42"))->id, std::string("issue:i42"));
    runIt(*grace);
    QCOMPARE(h.calls, (std::vector<std::string>{"select channel:d1"}));
  }

  // Someone with a direct channel must not be listed a second time as a person. Ann (u2) shows as
  // channel:d1 only, Annie (u3) has no channel and shows as a person, and "Ann Me" is left out as
  // the user's own entry.
  void searchKeepsItsSectionsAndPeopleOnce() {
    FakeHost h;
    auto& bar = h.bar.emplace();
    bar.direct = {test::nav("d1", "Ann")};
    h.people = {member("me", "Ann Me", true), member("u2", "Ann"), member("u3", "Annie")};
    h.tasks = {eng42()};
    // Only the addresses of the pools are passed on, which is why they are named variables that
    // outlive the search. The arguments have to come in the order projects, tasks, channels, docs.
    const auto pools = [&](auto&... own) { return SearchPools{&own...}; };
    auto projects = projectHits(h), tasks = taskHits(h), channels = channelHits(h),
         docs = docHits(h);
    auto found = search(h, "ann", pools(projects, tasks, channels, docs));
    // All five sections come back even when empty, as Projects is here, so a section can be
    // addressed by its position.
    QCOMPARE(found.size(), std::size_t{5});
    QCOMPARE(found[0].title, std::string("Projects"));
    QCOMPARE(found[4].title, std::string("Actions"));
    QCOMPARE(ids(found[2].items), (QStringList{"channel:d1", "person:u3"}));
    QCOMPARE(found[2].items[1].meta, std::string("Person"));
    runIt(found[2].items[1]);
    QCOMPARE(h.calls, (std::vector<std::string>{"dm u3"}));

    // Without a sidebar every other member is a person.
    h.bar.reset();
    // With no direct channels to stand in for her, Ann now comes as a person too. The pool has to
    // be built again because the earlier one still holds the channel row.
    channels = channelHits(h);
    QCOMPARE(ids(channels), (QStringList{"person:u2", "person:u3"}));
    QVERIFY(projectHits(h).empty());
    found = search(h, "fix", pools(projects, tasks, channels, docs));
    QCOMPARE(ids(found[1].items), QStringList{"issue:i42"});
  }

  // The order compares character codes and not letters of the alphabet: capitals come before small
  // letters and É after both, giving Alice, Zed, bob, Émile. The two Alices have the same name and
  // keep u2 before u5. Guests are listed, the user isn't.
  void thePeopleListOrdersAndNamesTheGroup() {
    FakeHost h;
    h.people = {member("me", "Me", true),         member("u1", "bob"),   member("u2", "Alice"),
                member("u3", "Zed", false, true), member("u4", "Émile"), member("u5", "Alice")};
    auto rows = peopleItems(h);
    QCOMPARE(ids(rows), (QStringList{"dm:u2", "dm:u5", "dm:u3", "dm:u1", "dm:u4"}));
    QCOMPARE(find(rows, "dm:u3").meta, std::string("Guest"));
    // The first pick puts the sending row on top. With a single person the title carries the name,
    // so the meta stays empty.
    h.picks = {"u2"};
    rows = peopleItems(h);
    QCOMPARE(rows[0].id, std::string("dm-open"));
    QCOMPARE(rows[0].title, std::string("Message Alice"));
    QCOMPARE(rows[0].meta, std::string());
    QVERIFY(find(rows, "dm:u2").checked);
    // "gone" isn't a member, so it is left out of both the count and the names: three picks read
    // as two people.
    h.picks = {"u2", "u1", "gone"};
    rows = peopleItems(h);
    QCOMPARE(rows[0].title, std::string("Message 2 people"));
    QCOMPARE(rows[0].meta, std::string("Alice, bob"));
    // The row depends on there being picks at all, not on their being known, so it stays with a
    // count of 0.
    h.picks = {"gone"};
    QCOMPARE(peopleItems(h)[0].title, std::string("Message 0 people"));

    // A person row adds and sends at once; with eight picked it only sends.
    h.picks = {"u2"};
    runIt(find(peopleItems(h), "dm:u3"));
    QCOMPARE(h.calls, (std::vector<std::string>{"close", "dm u2,u3"}));
    h.calls.clear();
    // These ids belong to no member, yet they are sent as they are: the count of picks decides
    // that u3 isn't added, and the send doesn't filter them.
    h.picks = {"a", "b", "c", "d", "e", "f", "g", "h"};
    runIt(find(peopleItems(h), "dm:u3"));
    QCOMPARE(h.calls, (std::vector<std::string>{"close", "dm a,b,c,d,e,f,g,h"}));
  }

  // A status is changed through moveIssue and so lands in calls, while an assignee or a priority
  // goes through editIssue and lands in edits.
  void statusAssigneeAndPriorityLists() {
    FakeHost h;
    auto task = eng42();
    h.states = {{"s0", "Backlog"}, task.state, {"s2", "Done"}};
    auto rows = statusList(h, task)->items();
    QCOMPARE(ids(rows), (QStringList{"s:s0", "s:s1", "s:s2"}));
    QVERIFY(rows[1].checked && !rows[0].checked);
    runIt(rows[2]);
    QCOMPARE(h.calls, (std::vector<std::string>{"move i42 s2"}));

    // Expected order: no assignee, then the user, then the others by character code, so both "Bob"
    // rows come before "bob" although that one is first in the input. Ann is a guest and isn't
    // offered.
    h.people = {member("u1", "bob"), member("u2", "Bob"), member("me", "Zoe", true),
                member("u3", "Ann", false, true), member("u4", "Bob")};
    rows = assigneeList(h, task)->items();
    QCOMPARE(titles(rows), (QStringList{"No assignee", "Zoe (you)", "Bob", "Bob", "bob"}));
    QCOMPARE(ids(rows)[2], QString("a:u2"));
    QVERIFY(rows[0].checked);
    task.assigneeId = "u3";  // a guest: no row is checked
    rows = assigneeList(h, task)->items();
    QVERIFY(std::ranges::none_of(rows, &CommandItem::checked));
    runIt(rows[0]);
    runIt(rows[1]);
    QCOMPARE(h.edits.size(), std::size_t{2});
    // Taking the assignee off is sent as an absent value, not as an empty id.
    QCOMPARE(h.edits[0].value, std::nullopt);
    QCOMPARE(h.edits[1].value, std::optional<std::string>("me"));

    rows = priorityList(h, task)->items();
    QCOMPARE(ids(rows), (QStringList{"pr:urgent", "pr:high", "pr:medium", "pr:low", "pr:none"}));
    QCOMPARE(rows[4].title, std::string("No priority"));
    QVERIFY(rows[4].checked);
    // Picking the value that is already set still sends an edit.
    runIt(rows[4]);
    QCOMPARE(h.edits.back().priority, PriorityRecord::none);
    QCOMPARE(h.edits.back().field, TaskEdit::Field::priority);
  }

  void aLabelPickTogglesTheSetItWasBuiltWith() {
    FakeHost h;
    const auto task = eng42();
    // Only l1 is both on the task and among the choices. l2 is on the task without a choice of its
    // own, so an edit built from the visible rows alone would lose it.
    h.labels = {{"l1", "Design", "#f00"}, {"l3", "Bug", "#00f"}};
    auto rows = labelList(h, task)->items();
    QVERIFY(rows[0].checked && !rows[1].checked);
    runIt(rows[0]);  // drops Design, keeps Web (no row of its own)
    QCOMPARE(h.edits.back().labelIds, std::vector<std::string>{"l2"});
    // Before the task is read again the next pick starts from what was sent.
    rows = labelList(h, task)->items();
    // The task still carries l1, so the cleared tick can only come from the sent set {l2}. The
    // next pick then adds to that set and gives {l2, l3}.
    QVERIFY(!rows[0].checked);
    runIt(rows[1]);
    QCOMPARE(h.edits.back().labelIds, (std::vector<std::string>{"l2", "l3"}));
    QVERIFY(std::holds_alternative<RunStay>(rows[1].run));
  }

  void dueChoicesByWeekday_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("days");  // Today, Tomorrow, Friday, Next Monday, In 2 weeks
    // On a Monday, "Next Monday" is seven days on, the 23rd, and not today.
    QTest::newRow("monday") << QDate(2026, 3, 16)
                            << QStringList{"2026-03-16", "2026-03-17", "2026-03-20", "2026-03-23",
                                           "2026-03-30"};
    // On a Thursday, "Tomorrow" and "Friday" are the same day, the 20th, and both rows stay. Two
    // weeks are a plain 14 days, which here runs over the month's end to 2 April.
    QTest::newRow("thursday") << QDate(2026, 3, 19)
                              << QStringList{"2026-03-19", "2026-03-20", "2026-03-20", "2026-03-23",
                                             "2026-04-02"};
    // On a Friday, "Friday" means the one a week later, the 27th, since "Today" already covers the
    // 20th. It then lies after "Next Monday", but the rows keep their fixed order.
    QTest::newRow("friday") << QDate(2026, 3, 20)
                            << QStringList{"2026-03-20", "2026-03-21", "2026-03-27", "2026-03-23",
                                           "2026-04-03"};
  }
  void dueChoicesByWeekday() {
    QFETCH(QDate, today);
    QFETCH(QStringList, days);
    FakeHost h;
    h.day = today;
    auto task = eng42();
    // Makes tomorrow the current due day, so the ticks can be checked by comparing days. On the
    // Thursday this ticks two rows, "Tomorrow" and "Friday".
    task.dueDate = days[1].toStdString();
    const auto rows = dueList(h, task)->items();
    QCOMPARE(ids(rows), (QStringList{"d:Today", "d:Tomorrow", "d:Friday", "d:Next Monday",
                                     "d:In 2 weeks", "d:none"}));
    for (int i = 0; i < 5; ++i) {
      runIt(rows[std::size_t(i)]);
      // The edit carries the day as ISO text, the same form the task's dueDate has, which is what
      // lets the tick be found again.
      QCOMPARE(QString::fromStdString(*h.edits.back().value), days[i]);
      QCOMPARE(rows[std::size_t(i)].checked, days[i] == days[1]);
    }
    QCOMPARE(rows[0].meta, h.monthDay(today).toStdString());
    QVERIFY(!rows[5].checked);
    task.dueDate.reset();
    // The row that clears the day is offered only while there is a day to clear, so six rows
    // become five.
    QCOMPARE(dueList(h, task)->items().size(), std::size_t{5});
  }

  void dayTextsStayGregorianUnderAnotherCalendar() {
    FakeHost h;
    // The Thai calendar counts years 543 ahead, so 2026 would read 2569 if the day were written
    // through the default locale. The list is both built and run under it, since either step could
    // write the text.
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    const auto rows = dueList(h, eng42())->items();
    runIt(rows[0]);
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // would leave the Thai locale in force for the tests after it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(*h.edits.back().value, std::string("2026-03-16"));
  }

  void milestoneProjectWorkspaceAndThemeLists() {
    FakeHost h;
    auto task = eng42();
    task.milestoneId = "m2";
    h.info = ProjectInfo{};
    h.info->id = "p1";
    h.info->milestones = {{"m1", "Alpha"}, {"m2", "Beta"}};
    auto rows = milestoneList(h, task)->items();
    QCOMPARE(ids(rows), (QStringList{"m:none", "m:m1", "m:m2"}));
    QVERIFY(rows[2].checked && !rows[0].checked);

    h.choices = {{"p1", "Web app", "#111"}};
    // A task can't be moved to the project it is already in, so with that as the only choice the
    // list is empty.
    QVERIFY(projectList(h, task)->items().empty());
    h.choices.push_back({"p2", "Mobile", "#222"});
    rows = projectList(h, task)->items();
    QCOMPARE(ids(rows), QStringList{"mp:p2"});
    runIt(rows[0]);
    QCOMPARE(h.edits.back().field, TaskEdit::Field::project);

    h.spaces.push_back({"w2", "Beta"});
    rows = workspaceList(h)->items();
    QCOMPARE(ids(rows), (QStringList{"ws:w1", "ws:w2"}));
    QVERIFY(rows[0].checked && !rows[1].checked);
    runIt(rows[1]);

    rows = themeList(h)->items();
    QCOMPARE(ids(rows), (QStringList{"theme:day", "theme:night"}));
    QCOMPARE(rows[1].meta, std::string("Dark"));
    QVERIFY(rows[0].checked);
    // Once a personal theme is set, a last row appears that drops it again. Its meta names the
    // workspace's theme, which then applies, and running it sends an absent code, recorded as
    // "theme none".
    h.personal = "night";
    rows = themeList(h)->items();
    QCOMPARE(rows.back().id, std::string("theme:workspace"));
    QCOMPARE(rows.back().meta, std::string("Day"));
    runIt(rows[1]);
    runIt(rows.back());
    QCOMPARE(h.calls, (std::vector<std::string>{"workspace w2", "theme night", "theme none"}));
  }

  // ----------------------------------------------------------------------------------------------
  // One opening over the session core

  void anEmptyQueryShowsRecentAndActions() {
    MenuDesk w;
    w.m->setSelection(Destination::project("p1"));
    w.m->setSelection(Destination::channel("c1"));
    // The last selection is the current place, so it heads the menu under its own name and is left
    // out of the recent ones, which run from newest to oldest: c1, then p1.
    w.m->setSelection(Destination::project("p2"));  // a project named "Recent"
    CommandMenuLogic s(w.m.get());
    QCOMPARE(s.placeholder(), QString("Search or jump to\u2026"));
    QCOMPARE(w.sectionTitles(s), (QStringList{"Recent", "Recent", "Actions"}));
    const auto shown = s.sections();
    QCOMPARE(ids(shown[0].items), (QStringList{"p-task", "p-fav"}));
    QCOMPARE(ids(shown[1].items), (QStringList{"channel:c1", "project:p1"}));
    // Both sections keep their own rows in the list model.
    QCOMPARE(s.rows()->count(), int(s.flat().size()));
    // The section's index is part of the key. With the title alone, the two sections named
    // "Recent" would run into one. The first has two rows, at 0 and 1, so row 2 opens the second.
    QCOMPARE(s.rows()->data(s.rows()->index(0), app::KeyedList::FirstRole).toString(),
             QString("0:Recent"));
    QCOMPARE(s.rows()->data(s.rows()->index(2), app::KeyedList::FirstRole).toString(),
             QString("1:Recent"));

    w.c.setCommandMenuOpen(true);
    s.setQuery("zzz");
    QVERIFY(s.flat().empty());
    QVERIFY(s.key(Qt::Key_Return, 0));  // taken, and nothing runs
    QVERIFY(w.c.commandMenuOpen());
  }

  void keysMoveRunAndGoBack() {
    MenuDesk w;
    w.c.setCommandMenuOpen(true);
    CommandMenuLogic s(w.m.get());
    // The steps below need more than three rows: the pointer is moved over row 3, and going up
    // from the first row has to wrap to a different one.
    const int n = int(s.flat().size());
    QVERIFY(n > 3);
    s.key(Qt::Key_Up, 0);
    QCOMPARE(s.selected(), n - 1);
    s.key(Qt::Key_Down, 0);
    QCOMPARE(s.selected(), 0);
    // Rows coming under a pointer at rest select nothing; the pointer moving does.
    s.pointerOver({10, 10}, 2);
    s.pointerOver({10, 10}, 3);
    QCOMPARE(s.selected(), 0);
    // The position is now one pixel away from the last one seen, which counts as real movement and
    // selects the row.
    s.pointerOver({10, 11}, 3);
    QCOMPARE(s.selected(), 3);
    s.setSelected(0);

    // Into the theme list: the theme in force is selected; typed text then clears to the first.
    s.setQuery("theme");
    QCOMPARE(s.selected(), 0);
    // Running a row that holds a list pushes that list and clears the query, so the word typed to
    // find the row doesn't filter the new list.
    s.run(find(s.flat(), "theme"));
    QCOMPARE(s.query(), QString());
    QCOMPARE(s.placeholder(), QString("Pick a theme\u2026"));
    // The theme in force happens to be the first row here; the opened status list in the last test
    // shows a selection other than 0.
    QCOMPARE(s.selected(), 0);
    QCOMPARE(hintLabels(s), (QStringList{"to move", "to set", "back", "to close"}));
    QVERIFY(!s.key(Qt::Key_Tab, 0));  // no person: the platform's
    s.setQuery("x");
    QVERIFY(!s.key(Qt::Key_Backspace, 0));  // deletes a character
    s.setQuery("");
    // A held key goes back one level, not through every repeat; the arrows repeat.
    QVERIFY(!s.key(Qt::Key_Backspace, 0, true));
    QVERIFY(s.key(Qt::Key_Down, 0, true));
    QCOMPARE(s.selected(), 1);
    // With an empty query and no repeat, Backspace takes one level off the stack. At the top level
    // there is nothing to take off, so the same key is refused.
    QVERIFY(s.key(Qt::Key_Backspace, 0));
    QVERIFY(s.stack().empty());
    QVERIFY(!s.key(Qt::Key_Backspace, 0));

    s.run(find(s.flat(), "workspace"));
    QCOMPARE(s.selected(), 0);  // the current workspace, first
    // Escape closes the whole menu from inside a list, where Backspace would only go back one
    // level.
    s.key(Qt::Key_Escape, 0);
    QVERIFY(!w.c.commandMenuOpen());

    // Ctrl+Return outside the people list runs the row.
    w.c.setCommandMenuOpen(true);
    // Each opening gets a logic object of its own, which starts at the top level with an empty
    // query.
    CommandMenuLogic again(w.m.get());
    again.setQuery("keyboard");
    QVERIFY(again.key(Qt::Key_Return, Qt::ControlModifier));
    QVERIFY(!w.c.commandMenuOpen());
    QVERIFY(w.c.shortcutsOpen());
  }

  void thePeopleListPicksAndMessages() {
    MenuDesk w;
    // The request has to be in place before the logic is constructed. The constructor uses it up,
    // as the check below shows, so the next opening starts at the top level again.
    w.c.setCommandMenuStartsInPeople(true);
    w.c.setCommandMenuOpen(true);
    CommandMenuLogic s(w.m.get());
    QVERIFY(!w.c.commandMenuStartsInPeople());
    QCOMPARE(s.placeholder(), QString("Add people\u2026"));
    // Everyone but the user is offered, including Grace, who already has a direct channel.
    QCOMPARE(ids(s.flat()), (QStringList{"dm:u2", "dm:u3", "dm:u4"}));
    QCOMPARE(hintLabels(s), (QStringList{"to move", "to add", "to message", "back", "to close"}));
    QVERIFY(s.key(Qt::Key_Return, Qt::ControlModifier));  // nobody picked: stays
    QVERIFY(w.c.commandMenuOpen());
    s.setQuery("bo");
    // Tab picks the selected person and clears the query, so the next name can be typed straight
    // away.
    QVERIFY(s.key(Qt::Key_Tab, 0));
    QCOMPARE(s.query(), QString());
    s.pick("u2");
    QCOMPARE(s.picked(), (std::vector<std::string>{"u3", "u2"}));
    QCOMPARE(chipTitles(s), (QStringList{"Message people", "Bob", "Ann"}));
    QCOMPARE(s.flat()[0].title, std::string("Message 2 people"));
    // Picking the same person again takes them out, and the order of the rest is kept.
    s.pick("u2");
    QCOMPARE(s.picked(), std::vector<std::string>{"u3"});
    // A picked person who left shows no chip.
    s.pick("u9");
    QCOMPARE(chipTitles(s), (QStringList{"Message people", "Bob"}));
    // u3 and u9 are already in, since u9 counts although it has no chip. "a" to "f" fill the eight
    // places and "g" is refused.
    for (const auto& id : {"a", "b", "c", "d", "e", "f", "g"}) s.pick(id);
    QCOMPARE(s.picked().size(), std::size_t{8});

    // The top level's next opening; a pick there pushes the people list.
    CommandMenuLogic top(w.m.get());
    QVERIFY(top.stack().empty());
    QVERIFY(chipTitles(top).isEmpty());
    top.setQuery("ann");
    // Ann has no direct channel, so she comes as a person row. That is also why the hints below
    // offer to add more people.
    QCOMPARE(top.flat()[0].id, std::string("person:u2"));
    QCOMPARE(hintLabels(top),
             (QStringList{"to move", "to open", "to add more people", "to close"}));
    top.setQuery("");
    top.run(find(top.flat(), "theme"));
    // Picking from inside another list pushes the people list on top of it instead of replacing
    // it, hence two levels.
    top.pick("u2");
    QCOMPARE(top.stack().size(), std::size_t{2});
    QVERIFY(top.stack().back()->multi);
    top.run(top.flat()[0]);  // "dm-open": sends, never its own action
    QVERIFY(!w.c.commandMenuOpen());
  }

  void anOpenTaskLeadsTheMenu() {
    MenuDesk w;
    auto task = eng42();
    w.m->setSelection(Destination::issue(task.id));
    // The task is selected first and then its detail is set. The menu reads both when it is built,
    // so they have to be there before the logic is.
    w.states->tasks.setIssueDetail(IssueDetail{task, {}, {}});
    CommandMenuLogic s(w.m.get());
    QCOMPARE(s.placeholder(), QString("Do something with ENG-42, or search\u2026"));
    // With a task open, its own section and the places linked to it replace the recent places and
    // general actions. Here the only linked place is the task's project.
    QCOMPARE(w.sectionTitles(s), (QStringList{"ENG-42", "Jump to"}));
    QCOMPARE(ids(s.sections()[1].items), QStringList{"project:p1"});
    QCOMPARE(chipTitles(s), QStringList{"ENG-42 Fix login flow"});
    // The chip takes the project's colour; the status has a different one, "#999999".
    QCOMPARE(s.chips()[0].toMap().value("color").toString(), QString("#3366FF"));
    // The status list takes its rows from these states. The task's own stands second, so opening
    // the list must select row 1 and not the first.
    w.states->tasks.setWorkflowStates({{"s0", "Backlog"}, task.state});
    s.run(find(s.flat(), "t-status"));
    QCOMPARE(s.selected(), 1);  // the task's status
    QCOMPARE(chipTitles(s), (QStringList{"ENG-42 Fix login flow", "Change status"}));
    s.setQuery("zz");
    // Keeping the section even when nothing matches is what tells a filtered list from an absent
    // one; the text then quotes the query back.
    QCOMPARE(s.sections().size(), std::size_t{1});  // one section, even without rows
    QCOMPARE(s.nothingText(), QString("Nothing matches \u201Czz\u201D"));
  }
};

// The Q_OBJECT class is defined in a source file and not in a header, so its generated moc code
// has to be included after it.
VUSK_QT_TEST(PaletteTest)
#include "palette_test.moc"
