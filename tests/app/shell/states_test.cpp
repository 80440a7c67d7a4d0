// The feature states as the program makes them, each on its first need: what the window makes at
// start, what a state made late finds, and the session's steps with states never made.

#include <QQuickItem>
#include <QtTest>

#include "app/shell/AppStates.h"
#include "core/inbox.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "tests/app/qt_tests.h"
#include "tests/app/shell/main_window.h"
#include "tests/support/local_server.h"

using namespace vusk;
using app::AppSpace;

class StatesTest : public QObject {
  Q_OBJECT

 private slots:
  // The rail's inbox badge and the sidebar's unread counts need no visit; the spaces not shown
  // have no state until they are.
  void theWindowMakesOnlyWhatItShows() {
    test::MainWindow w;
    QVERIFY(w.open());
    auto& m = *w.m;
    const auto ws = *m.workspaceId();
    const auto counts = m.client()->inboxCounts(ws);
    QVERIFY(counts && counts->unread > 0);
    QQuickItem* inbox = nullptr;
    QTRY_VERIFY((inbox = test::findItem(w.window->contentItem(), "space.Inbox")) != nullptr);
    QTRY_COMPARE(inbox->property("space").toMap().value("badge").toString(),
                 QString::number(counts->unread));
    QVERIFY(m.sidebar() && m.sidebar()->badge > 0);
    QVERIFY(m.madeState<chat::ChatState>());

    const auto notMade = [&m] {
      QStringList out;
      const auto check = [&](auto* state, const char* name) {
        if (!state) out << QString::fromLatin1(name);
      };
      check(m.madeState<docs::DocsState>(), "docs");
      check(m.madeState<projects::ProjectsState>(), "projects");
      check(m.madeState<tasks::TasksState>(), "tasks");
      check(m.madeState<calendar::CalendarState>(), "calendar");
      check(m.madeState<people::PeopleState>(), "people");
      check(m.madeState<settings::SettingsState>(), "settings");
      return out.join(u' ');
    };
    // The channel's header names the channel's project: the projects' state is read with it.
    QCOMPARE(notMade(), "docs tasks calendar people settings");
    // A visit makes its space's states, and only those.
    m.open(AppSpace::calendar);
    QCOMPARE(notMade(), "docs tasks people settings");
    // A project lists its pages: the docs' state comes with it.
    m.open(AppSpace::projects);
    QCOMPARE(notMade(), "people settings");
    w.close();
  }

  // A change that lands while a state is not made is in the cache; the state reads it when made.
  void aChangeBeforeAStateIsMadeIsReadWhenItIs() {
    test::LiveServer live;
    auto m = live.start();
    shell::StateRecipes recipes(*m);
    const auto ws = *m->workspaceId();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    // Ada's other device writes the page.
    test::TempDir elsewhere;
    auto other = test::make_client(live.server->url(), elsewhere.file("Vusk"), live.options());
    test::sign_in(*other, "ada@vusk.test", "Ada Lovelace");
    QVERIFY(other->sync(ws).wait());
    QVERIFY(other->createPage(ws, std::nullopt, "Written elsewhere", false).wait());
    const auto inSidebar = [&m] {
      const auto& pages = m->sidebar()->pages;
      return std::ranges::any_of(pages,
                                 [](const NavItem& p) { return p.title == "Written elsewhere"; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(inSidebar(), 10000);
    QVERIFY(!m->madeState<docs::DocsState>());
    const auto* docs = m->state<docs::DocsState>();
    QVERIFY(docs && docs->docs());
    const auto& tree = docs->docs()->tree;
    QVERIFY(
        std::ranges::any_of(tree, [](const DocNode& n) { return n.title == "Written elsewhere"; }));
  }

  // A page's link on a start with no server and a keyring that gives no token: the session
  // stays, and the cached page opens with its space made for it.
  void aPageLinkOpensThePageOffline() {
    test::LiveServer live;
    QVERIFY(live.credentials->remove(live.folder()));
    live.server.reset();
    auto m = live.start();
    shell::StateRecipes recipes(*m);
    // The program takes its links after the first frame, once the offline start has settled.
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::offline, 10000);
    QTest::qWait(200);
    QVERIFY(m->sidebar() && !m->sidebar()->pages.empty());
    const std::string page = m->sidebar()->pages.front().id;
    m->handle("vusk://page/" + page);
    QCOMPARE(m->selection(), app::Destination::page(page));
    QCOMPARE(m->space(), AppSpace::docs);
    const auto* docs = m->madeState<docs::DocsState>();
    QVERIFY(docs && docs->openDoc());
    QCOMPARE(docs->openDoc()->id, page);
  }

  // Signing out or switching with states never made tells nobody and makes nothing; a state made
  // after a switch reads the workspace now open.
  void theSessionsStepsWithStatesNeverMade() {
    test::LiveServer live;
    auto m = live.start();
    shell::StateRecipes recipes(*m);
    m->select(live.second.str());
    QCOMPARE(m->workspaceId(), live.second.str());
    QVERIFY(!m->madeState<chat::ChatState>());
    QVERIFY(!m->madeState<inbox::InboxState>());
    auto* chat = m->state<chat::ChatState>();
    QVERIFY(chat && !chat->mainChat()->channelId());
    m->signOut();
    QVERIFY(!m->session());
    QVERIFY(!m->inApp());
    QVERIFY(!m->madeState<docs::DocsState>());
  }
};

VUSK_QT_TEST(StatesTest)
#include "states_test.moc"
