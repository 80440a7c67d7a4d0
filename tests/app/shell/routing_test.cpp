/*
 * Checks which screen, sheet, menu entry or size the shell picks for a given state. The first
 * tests call plain functions such as rootScreen and detailScreen with tables of inputs and wanted
 * results. The later ones build a SessionCore on a temporary directory, put a ShellLogic over it,
 * change the model and read the outcome back through the shell's getters and signals. There the
 * directory is declared first, then the model, then the shell, so that they are destroyed in the
 * reverse order. Hooks set through free functions outlive a single test, so a test that fills one
 * empties it at its end.
 */
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include "app/calls/CallsState.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/shell/MainView.h"
#include "app/shell/ScreenRegistry.h"
#include "app/tasks/TasksState.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::shell;
using app::Destination;
using app::OnboardingRoute;

namespace {
// An empty step stands for a finished setup: rootScreen then goes on to the main screen and
// minimumSize gives the main window's size. A number, such as 3, means the setup is still open.
SetupRecord setupOf(std::string ws, std::optional<std::uint8_t> step, bool creating = false) {
  SetupRecord r;
  r.workspaceId = std::move(ws);
  r.step = step;
  r.creating = creating;
  return r;
}
}  // namespace

// Qt Test runs each private slot as a test of its own, except the one ending in _data, which feeds
// its namesake. The class has no fields, so tests share nothing through it.
class RoutingTest : public QObject {
  Q_OBJECT

 private slots:
  // The precedence under test is sign-in, join code, onboarding route, unfinished setup, then main
  // or pick. Rows fill in lower-ranked inputs as well, so that a wrong order gives a different
  // screen: "join wins" also carries a route and a workspace.
  void rootRowsInOrder() {
    struct Case {
      const char* name;
      RootInputs in;
      RootScreen want;
    };
    // The values of each input go in this order: signed in, join code, route, setup record,
    // workspace. In the wanted screen the second value is its key, which for a setup includes the
    // workspace id.
    const std::vector<Case> cases{
        {"signed out with a join code", {false, "abc", {}, {}, {}}, {RootRow::signIn, "signIn"}},
        {"join wins over route and workspace",
         {true, "abc", OnboardingRoute::create, {}, "w1"},
         {RootRow::join, "join"}},
        {"pick route",
         {true, {}, OnboardingRoute::pick, {}, "w1"},
         {RootRow::pickRoute, "pickRoute"}},
        {"create wins over an unfinished setup",
         {true, {}, OnboardingRoute::create, setupOf("w1", 3), "w1"},
         {RootRow::createRoute, "createRoute"}},
        {"unfinished setup", {true, {}, {}, setupOf("w1", 3), "w1"}, {RootRow::setup, "setup:w1"}},
        {"another unfinished setup",
         {true, {}, {}, setupOf("w2", 1), "w2"},
         {RootRow::setup, "setup:w2"}},
        {"setup without step is done",
         {true, {}, {}, setupOf("w1", {}), "w1"},
         {RootRow::main, "main"}},
        {"no workspace", {true, {}, {}, {}, {}}, {RootRow::pick, "pick"}},
    };
    // The first mismatch ends the test, so the row's name is the only hint to which case failed.
    for (const auto& c : cases) QVERIFY2(rootScreen(c.in) == c.want, c.name);
  }

  void detailRowsAndIdentity() {
    // Stands in for the lookup from a page to its project. Only "inProject" has one, so that page
    // must give the pageProject row carrying "p1", the project's id and not the page's, while
    // "loose" stays a plain page.
    const auto docProject = [](const std::string& page) -> std::optional<std::string> {
      if (page == "inProject") return std::string("p1");
      return std::nullopt;
    };
    using S = app::AppSpace;
    struct Case {
      std::optional<Destination> selection;
      S space;
      DetailScreen want;
    };
    // Where a selection has a screen of its own, the space is often a different one, to show that
    // the selection decides. myWork has none and falls back to the space's screen, just as an
    // empty selection does.
    const std::vector<Case> cases{
        {Destination::channel("c1"), S::inbox, {DetailRow::channel, "c1", "channel"}},
        {Destination::project("p1"), S::chat, {DetailRow::project, "p1", "project"}},
        {Destination::issue("i1"), S::chat, {DetailRow::issue, "i1", "issue:i1"}},
        {Destination::page("inProject"), S::docs, {DetailRow::pageProject, "p1", "pageProject"}},
        {Destination::page("loose"), S::docs, {DetailRow::page, "loose", "page"}},
        {Destination::trash(), S::docs, {DetailRow::trash, "", "trash"}},
        {Destination::inbox(), S::chat, {DetailRow::inbox, "", "inbox"}},
        {Destination::projects(), S::chat, {DetailRow::projects, "", "projects"}},
        {Destination::calendar(), S::chat, {DetailRow::calendar, "", "calendar"}},
        {Destination::people(), S::chat, {DetailRow::people, "", "people"}},
        {std::nullopt, S::inbox, {DetailRow::spaceInbox, "", "spaceInbox"}},
        {std::nullopt, S::chat, {DetailRow::emptyChat, "", "emptyChat"}},
        {std::nullopt, S::projects, {DetailRow::emptyProjects, "", "emptyProjects"}},
        {Destination::myWork(), S::docs, {DetailRow::emptyDocs, "", "emptyDocs"}},
        {Destination::myWork(), S::calendar, {DetailRow::spaceCalendar, "", "spaceCalendar"}},
        {std::nullopt, S::people, {DetailRow::spacePeople, "", "spacePeople"}},
    };
    // The message on failure is the key that came back, not the one wanted.
    for (const auto& c : cases) {
      const auto got = detailScreen(c.selection, c.space, docProject);
      QVERIFY2(got == c.want, got.key.c_str());
    }
    // Two channels share a screen; two tasks do not; the fallbacks are not the selections' own.
    QCOMPARE(detailScreen(Destination::channel("a"), S::chat, docProject).key,
             detailScreen(Destination::channel("b"), S::chat, docProject).key);
    QVERIFY(detailScreen(Destination::issue("a"), S::chat, docProject).key !=
            detailScreen(Destination::issue("b"), S::chat, docProject).key);
    QVERIFY(detailScreen(Destination::inbox(), S::inbox, docProject).key !=
            detailScreen(std::nullopt, S::inbox, docProject).key);
  }

  // At 1.0 the sizes are 68, 244, 1 and 10. At 0.85 the rail is 57.8, rounded to 58, and the
  // sidebar 207.4, rounded to 207. The rail stops at 88, where 1.5 alone would give 102, and the
  // sidebar stays at 366 from 1.5 to 2.0, while the gap keeps growing to 20.
  void layoutNumbers_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("rail");
    QTest::addColumn<int>("sidebar");
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("gap");
    QTest::newRow("0.85") << 0.85 << 58 << 207 << 1 << 9;
    QTest::newRow("1.0") << 1.0 << 68 << 244 << 1 << 10;
    QTest::newRow("1.5") << 1.5 << 88 << 366 << 2 << 15;
    QTest::newRow("2.0") << 2.0 << 88 << 366 << 2 << 20;
  }
  // Runs once per row above. The type given to QFETCH must be that of the column, and QTEST
  // compares with the current row's value in the named column.
  void layoutNumbers() {
    QFETCH(double, scale);
    QTEST(railWidth(scale), "rail");
    QTEST(sidebarWidth(scale), "sidebar");
    QTEST(dividerWidth(scale), "divider");
    QTEST(huddleGap(scale), "gap");
  }

  // With 10 at scale 1.0, 0.85 comes to 8.5 and must give 9; rounding halves to even would give 8.
  // Likewise 11.5 becomes 12 and 17.5 becomes 18.
  void bannerPaddingRoundsHalvesAway() {
    const std::vector<std::pair<double, int>> cases{{0.85, 9}, {1.0, 10}, {1.15, 12}, {1.75, 18}};
    for (auto [scale, pad] : cases) QCOMPARE(bannerPadding(scale), pad);
    QCOMPARE(dividerOpacity(true), 0.14);
    QCOMPARE(dividerOpacity(false), 0.09);
  }

  // The wider, lower 900 x 560 needs both a workspace and no setup still open. A finished setup
  // without a workspace is not enough, as the second check shows.
  void minimumSizeFollowsTheSetup() {
    QCOMPARE(minimumSize(std::nullopt, std::nullopt), QSize(720, 600));
    QCOMPARE(minimumSize(std::nullopt, setupOf("w", {})), QSize(720, 600));
    QCOMPARE(minimumSize("w", setupOf("w", 2)), QSize(720, 600));
    QCOMPARE(minimumSize("w", setupOf("w", {})), QSize(900, 560));
    QCOMPARE(minimumSize("w", std::nullopt), QSize(900, 560));
  }

  void vuskMenuFollowsTheSession() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    ShellLogic state(&model);
    // Reads the command list anew on each call, so the same lambda sees the menu before and after
    // signing in. An empty result means the command is not offered, which differs from one offered
    // but disabled.
    auto entry = [&](const QString& id) -> std::optional<QVariantMap> {
      for (const auto& c : state.commandList())
        if (c.toMap().value("id").toString() == id) return c.toMap();
      return std::nullopt;
    };
    QVERIFY(!entry("signOut"));  // absent while signed out
    // Relies on updates not being offered at this point; the test that turns them on turns them
    // off again before it ends.
    QVERIFY(!entry("checkForUpdates"));
    QCOMPARE(entry("settings")->value("title").toString(), QStringLiteral("Settings…"));
    QCOMPARE(entry("settings")->value("shortcut").toString(), QStringLiteral("Ctrl+,"));
    QVERIFY(!entry("settings")->value("enabled").toBool());
    QCOMPARE(entry("quit")->value("shortcut").toString(), QStringLiteral("Ctrl+Q"));
    // The command is run directly, with no menu item to hold it back, so run itself has to respect
    // that it is disabled.
    state.run("settings");
    QVERIFY(!model.settingsPage());

    SessionInfo session;
    session.userId = "u1";
    session.workspaces.push_back({"w1", "One"});
    model.setSession(session);
    // The session alone would leave the root at the pick screen; the chosen workspace is what
    // brings it to main.
    model.setWorkspaceId("w1");
    QCOMPARE(state.rootRowName(), QStringLiteral("main"));
    QVERIFY(entry("signOut"));
    QVERIFY(entry("settings")->value("enabled").toBool());
    state.run("settings");
    QCOMPARE(model.settingsPage(), std::optional(app::SettingsPage::profile));
    // A page other than the profile one that the command opens by default, so that a reset by the
    // second run would show.
    model.setSettingsPage(app::SettingsPage::notifications);
    state.run("settings");  // an open page stays
    QCOMPARE(model.settingsPage(), std::optional(app::SettingsPage::notifications));

    // Only the direction of the step is checked, not its size, so the steps can change without
    // touching this test.
    const double before = model.textScale();
    state.run("biggerText");
    QVERIFY(model.textScale() > before);
    state.run("actualSize");
    QCOMPARE(model.textScale(), 1.0);
  }

  // The text size lives in the View menu, right after File; Help stays last.
  void theBarKeepsTheStandardMenusInPlace() {
    using L = std::vector<std::string>;
    QCOMPARE(menuTitles(), (L{"Vusk", "File", "View", "Go", "Task", "Inbox", "Call", "Help"}));
    // The input is shuffled and names "Go" twice: the result holds it once. "Edit" gets its place
    // although menuTitles has no such menu, and menus not passed in, such as "Inbox", are not
    // added.
    QCOMPARE(barOrder({"Help", "Go", "View", "Go", "Vusk", "Edit", "Task", "File"}),
             (L{"Vusk", "File", "Edit", "View", "Go", "Task", "Help"}));
    std::vector<std::string> viewMenu;
    for (const auto& c : commands())
      if (c.menu == "View") viewMenu.push_back(c.title);
    QCOMPARE(viewMenu, (L{"Actual Text Size", "Bigger Text", "Smaller Text"}));
  }

  void checkForUpdatesIsOfferedOnlyWithAFeed() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    ShellLogic state(&model);
    int checks = 0;
    commandHooks().checkForUpdates = [&] { ++checks; };
    // The offer is switched on after the shell was made, and the shell must still take it into
    // account.
    setUpdatesOffered(true);
    state.run("checkForUpdates");
    QCOMPARE(checks, 1);
    QCOMPARE(state.commandList().first().toMap().value("title").toString(),
             QStringLiteral("Check for Updates…"));
    setUpdatesOffered(false);
    state.run("checkForUpdates");  // not shown, so not run
    QCOMPARE(checks, 1);
    // The hook refers to the local counter, so it must not outlive this test.
    commandHooks().checkForUpdates = nullptr;
  }

  void requestsFindTheirSheetByCase() {
    using R = app::AppRequest;
    app::EventContext event;
    event.start = 100;
    event.end = 200;
    event.guests = {"u2"};
    struct Case {
      R request;
      const char* name;
      QString id;
    };
    // The checks after the loop pick rows 0, 1 and 2 by index, so new rows belong at the end. The
    // event's id is not set here; the wanted text is worked out from whatever it holds, in upper
    // case and without braces.
    const std::vector<Case> cases{
        {R{app::NewIssueContext{"p1", "s1"}}, "newTask", "task-p1"},
        {R{event}, "event", "event-" + event.id.toString(QUuid::WithoutBraces).toUpper()},
        {R{QImage(2, 2, QImage::Format_ARGB32)}, "profilePhoto", "photo"},
        {R{R::NewProject{}}, "newProject", "project"},
        {R{R::NewChannel{}}, "newChannel", "channel"},
        {R{R::SetStatus{}}, "setStatus", "status"},
        {R{R::OutOfOffice{}}, "outOfOffice", "ooo"},
    };
    for (const auto& c : cases) {
      QCOMPARE(requestCase(c.request), std::string_view(c.name));
      const QVariantMap item = requestItem(c.request);
      QCOMPARE(item.value("case").toString(), QString::fromUtf8(c.name));
      QCOMPARE(item.value("id").toString(), c.id);
    }
    const QVariantMap task = requestItem(cases[0].request);
    QCOMPARE(task.value("projectId").toString(), QStringLiteral("p1"));
    QCOMPARE(task.value("stateId").toString(), QStringLiteral("s1"));
    const QVariantMap sheet = requestItem(cases[1].request);
    QCOMPARE(sheet.value("start").toLongLong(), 100);
    QCOMPARE(sheet.value("guests").toStringList(), QStringList{"u2"});
    // The context describes a new event, so the item must have no value for one being edited.
    QVERIFY(!sheet.value("editing").isValid());
    QCOMPARE(requestItem(cases[2].request).value("picked").value<QImage>().size(), QSize(2, 2));

    // A request whose case no feature registered shows nothing; a registered one its file.
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    ShellLogic state(&model);
    model.setRequest(R{R::SetStatus{}});
    QVERIFY(!state.request().isValid());
    registerScreen(RequestKind::outOfOffice, Feature::settings, "qrc:/test/OutOfOffice.qml");
    // The spies start after the SetStatus request and the registration, so they count only what
    // the OutOfOffice requests cause.
    QSignalSpy sources(&state, &ShellLogic::requestSourceChanged);
    QSignalSpy items(&state, &ShellLogic::requestChanged);
    model.setRequest(R{R::OutOfOffice{}});
    QCOMPARE(state.requestSource(), QStringLiteral("qrc:/test/OutOfOffice.qml"));
    QCOMPARE(state.request().toMap().value("case").toString(), QStringLiteral("outOfOffice"));
    QCOMPARE(sources.size(), 1);
    QCOMPARE(items.size(), 1);
    model.setRequest(R{R::OutOfOffice{}});  // no equality: announced again
    QCOMPARE(items.size(), 2);
    // The shell is told by name which modal closed. It clears the model's request, and its own
    // item empties with it.
    state.modalClosed("request");
    QVERIFY(!model.request());
    QVERIFY(!state.request().isValid());
  }

  void deleteConfirmationKeepsTheTaskItWasBuiltFor() {
    IssueRecord a;
    a.id = "i1";
    a.identifier = "DE-12";
    QCOMPARE(deleteConfirmation(a).title, QStringLiteral("Delete DE-12?"));
    QCOMPARE(deleteConfirmation(a).action, QStringLiteral("Delete task"));
    // The identifier goes into the title as it is, so "?" is followed by the title's own question
    // mark.
    a.identifier = "?";
    QCOMPARE(deleteConfirmation(a).title, QStringLiteral("Delete ??"));

    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    ShellLogic state(&model);
    tasks::TasksState tasks(model);  // made after the shell: it is watched once it is there
    a.identifier = "DE-12";
    IssueRecord b = a;
    b.id = "i2";
    b.identifier = "DE-13";
    tasks.setConfirmingDelete(a);
    QVERIFY(state.confirmingDelete());
    // The task state now holds DE-13, but the texts were taken when the dialog appeared, so the
    // words on screen do not change under the user.
    tasks.setConfirmingDelete(b);  // while shown: the first one's texts stay
    QCOMPARE(state.deleteTexts().value("title").toString(), QStringLiteral("Delete DE-12?"));
    // Closing goes back through the shell to the task state. Only after that does setting a task
    // count as a new presentation with new texts.
    state.modalClosed("confirmingDelete");
    QVERIFY(!tasks.confirmingDelete());
    QVERIFY(!state.confirmingDelete());
    tasks.setConfirmingDelete(b);  // a new presentation takes the new task
    QCOMPARE(state.deleteTexts().value("title").toString(), QStringLiteral("Delete DE-13?"));
  }

  void huddleOfferComesFromItsSourceAndStaysDrawnWhileLeaving() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    // Finds the calls' state through the model on each call instead of capturing it, since that
    // state is made later than the shell. No state and no live calls both mean no offer.
    huddleInviteSource() = [](const app::SessionCore& m) -> std::optional<CallInfo> {
      const auto* found = m.state<calls::CallsState>();
      if (!found || found->liveCalls().empty()) return std::nullopt;
      return found->liveCalls().front();
    };
    ShellLogic state(&model);
    // The calls' state joins after the shell's, as a test's or a gallery's may.
    calls::CallsState callsState(model);
    QVERIFY(!state.huddle().isValid());
    QCOMPARE(state.huddleKey(), QString());
    CallInfo call;
    call.id = "h1";
    call.channelId = "c1";
    call.title = "#general";
    call.startedByName = "Ana";
    call.people = {{"u2", "Ana", false, 0}};
    QSignalSpy changes(&state, &ShellLogic::huddleChanged);
    callsState.setLiveCalls({call});
    QCOMPARE(changes.size(), 1);
    QCOMPARE(state.huddleKey(), QStringLiteral("h1"));
    const QVariantMap shown = state.huddle().toMap();
    QCOMPARE(shown.value("channelId").toString(), QStringLiteral("c1"));
    QCOMPARE(shown.value("startedByName").toString(), QStringLiteral("Ana"));
    QCOMPARE(shown.value("people").toStringList(), QStringList{"Ana"});
    // Ending the call empties the key at once, but the huddle keeps its last content, so the bar
    // still has something to draw on its way out. The key tells whether an offer stands; the
    // huddle's content alone does not.
    callsState.setLiveCalls({});
    QCOMPARE(changes.size(), 2);
    QCOMPARE(state.huddleKey(), QString());
    QCOMPARE(state.huddle().toMap().value("id").toString(), QStringLiteral("h1"));
    huddleInviteSource() = nullptr;
  }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, after
// the class.
VUSK_QT_TEST(RoutingTest)
#include "routing_test.moc"
