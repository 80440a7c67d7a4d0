// The setup flow's writes against the local server: the step, skipped and done keys of a save,
// and the landing place a finish opens.

#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/projects/ProjectsState.h"
#include "app/setup/SetupState.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::setup::SetupState;

class SetupStateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // The session as the server would send it with the workspace's setup landing on `landing`.
  static void landOn(SessionCore& m, std::optional<std::string> landing) {
    auto session = *m.session();
    std::erase_if(session.setups,
                  [&](const SetupRecord& s) { return s.workspaceId == *m.workspaceId(); });
    session.setups.push_back({*m.workspaceId(), false, std::uint8_t{2}, {}, false, landing});
    m.setSession(session);
  }

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void savesSendWhatTheRecordBecomes() {
    auto m = live->start();
    SetupState setup(*m);
    const std::string ws = live->seed.workspace.str();
    struct Case {
      std::optional<std::int64_t> step;
      std::optional<std::string> skip, done;
      std::string wanted;
    };
    const std::vector<Case> cases = {
        {-3, std::nullopt, std::nullopt, R"("step":0)"},
        {300, std::nullopt, std::nullopt, R"("step":255)"},
        {std::nullopt, std::nullopt, std::nullopt, R"("step":null)"},
        // The seed's record starts with "theme" and "phone" left for later.
        {1, "invite", "invite", R"("skipped":["theme","phone"])"},
        {1, "invite", std::nullopt, R"("skipped":["theme","phone","invite"])"},
        {1, "invite", std::nullopt, R"("skipped":["theme","phone","invite"])"},
        {1, std::nullopt, "theme", R"("skipped":["phone","invite"])"},
    };
    for (const auto& c : cases) {
      live->server->clear_requests();
      auto pending = setup.saveSetup(ws, c.step, c.skip, c.done, std::nullopt);
      bool done = false;
      pending.then([&](bool ok) { done = ok; });
      QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
      auto bodies = test::request_bodies(*live->server, "POST", "/v1/mutations");
      // The time zone's own write may go out meanwhile.
      std::erase_if(bodies,
                    [](const std::string& b) { return b.find("skipped") == std::string::npos; });
      QCOMPARE(bodies.size(), std::size_t(1));
      QVERIFY2(bodies.front().find(c.wanted) != std::string::npos, bodies.front().c_str());
    }
  }

  // The landing opens only as "channel:" or "project:" and an id the sidebar has; otherwise the
  // workspace's home stays.
  void finishOpensTheLanding_data() {
    QTest::addColumn<QString>("landing");
    QTest::addColumn<QString>("opens");  // a destination's key; empty: the home
    QTest::newRow("channel") << "channel:R"
                             << "channel:R";
    QTest::newRow("project") << "project:P"
                             << "project:P";
    QTest::newRow("unknown channel") << "channel:nope"
                                     << "";
    QTest::newRow("no colon") << "channel"
                              << "";
    QTest::newRow("nothing after the colon") << "channel:"
                                             << "";
    QTest::newRow("other kind") << "page:R"
                                << "";
  }
  void finishOpensTheLanding() {
    QFETCH(QString, landing);
    QFETCH(QString, opens);
    const auto ids = [&](QString text) {
      return text.replace("R", QString::fromStdString(live->seed.random.str()))
          .replace("P", QString::fromStdString(live->seed.project.str()))
          .toStdString();
    };
    auto m = live->start();
    projects::ProjectsState projects(*m);
    SetupState setup(*m);
    projects.setProjectTab(ProjectTab::issues);
    const auto home = m->home();
    QVERIFY(home);
    landOn(*m, ids(landing));
    bool finished = false;
    setup.finishSetup(*m->workspaceId(), std::nullopt).then([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    QVERIFY(!m->errorMessage());
    const auto want = opens.isEmpty() ? home : Destination::fromKey(ids(opens));
    QCOMPARE(m->selection(), want);
    // A project opens on its overview.
    QCOMPARE(projects.projectTab(),
             opens.startsWith("project") ? ProjectTab::overview : ProjectTab::issues);
  }
};

VUSK_QT_TEST_GUILESS(SetupStateTest)
#include "state_test.moc"
