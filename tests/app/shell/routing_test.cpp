#include <QtTest>

#include "app/AppModel.h"
#include "app/plugins.h"
#include "app/shell/MainView.h"
#include "tests/app/model/model_env.h"

using namespace vusk;
using namespace vusk::shell;
using app::Destination;
using app::OnboardingRoute;

namespace {
SetupRecord setupOf(std::string ws, std::optional<std::uint8_t> step, bool creating = false) {
  SetupRecord r;
  r.workspaceId = std::move(ws);
  r.step = step;
  r.creating = creating;
  return r;
}
}  // namespace

class RoutingTest : public QObject {
  Q_OBJECT

 private slots:
  void rootRowsInOrder() {
    struct Case {
      const char* name;
      RootInputs in;
      RootScreen want;
    };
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
    for (const auto& c : cases) QVERIFY2(rootScreen(c.in) == c.want, c.name);
  }

  void detailRowsAndIdentity() {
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
  void layoutNumbers() {
    QFETCH(double, scale);
    QTEST(railWidth(scale), "rail");
    QTEST(sidebarWidth(scale), "sidebar");
    QTEST(dividerWidth(scale), "divider");
    QTEST(huddleGap(scale), "gap");
  }

  void bannerPaddingRoundsHalvesAway() {
    const std::vector<std::pair<double, int>> cases{{0.85, 9}, {1.0, 10}, {1.15, 12}, {1.75, 18}};
    for (auto [scale, pad] : cases) QCOMPARE(bannerPadding(scale), pad);
    QCOMPARE(dividerOpacity(true), 0.14);
    QCOMPARE(dividerOpacity(false), 0.09);
  }

  void minimumSizeFollowsTheSetup() {
    QCOMPARE(minimumSize(std::nullopt, std::nullopt), QSize(720, 600));
    QCOMPARE(minimumSize(std::nullopt, setupOf("w", {})), QSize(720, 600));
    QCOMPARE(minimumSize("w", setupOf("w", 2)), QSize(720, 600));
    QCOMPARE(minimumSize("w", setupOf("w", {})), QSize(900, 560));
    QCOMPARE(minimumSize("w", std::nullopt), QSize(900, 560));
  }

  void vuskMenuFollowsTheSession() {
    test::TempDir dir;
    app::AppModel model(test::modelEnv(dir));
    ShellState state(&model);
    auto entry = [&](const QString& id) -> std::optional<QVariantMap> {
      for (const auto& c : state.commandList())
        if (c.toMap().value("id").toString() == id) return c.toMap();
      return std::nullopt;
    };
    QVERIFY(!entry("signOut"));  // absent while signed out
    QVERIFY(!entry("checkForUpdates"));
    QCOMPARE(entry("settings")->value("title").toString(), QStringLiteral("Settings…"));
    QCOMPARE(entry("settings")->value("shortcut").toString(), QStringLiteral("Ctrl+,"));
    QVERIFY(!entry("settings")->value("enabled").toBool());
    QCOMPARE(entry("quit")->value("shortcut").toString(), QStringLiteral("Ctrl+Q"));
    state.run("settings");
    QVERIFY(!model.settingsPage());

    SessionInfo session;
    session.userId = "u1";
    session.workspaces.push_back({"w1", "One"});
    model.setSession(session);
    model.setWorkspaceId("w1");
    QCOMPARE(state.rootRowName(), QStringLiteral("main"));
    QVERIFY(entry("signOut"));
    QVERIFY(entry("settings")->value("enabled").toBool());
    state.run("settings");
    QCOMPARE(model.settingsPage(), std::optional(app::SettingsPage::profile));
    model.setSettingsPage(app::SettingsPage::notifications);
    state.run("settings");  // an open page stays
    QCOMPARE(model.settingsPage(), std::optional(app::SettingsPage::notifications));

    const double before = model.textScale();
    state.run("biggerText");
    QVERIFY(model.textScale() > before);
    state.run("actualSize");
    QCOMPARE(model.textScale(), 1.0);
  }
};

QTEST_MAIN(RoutingTest)
#include "routing_test.moc"
