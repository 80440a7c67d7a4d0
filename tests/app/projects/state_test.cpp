// The projects' state without a server: its stored preferences, the tab a project's page opens,
// the channel linked to a project, and the text asking for an update.

#include <QtTest>

#include "app/docs/DocsState.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/projects/ProjectsState.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocsState;
using vusk::projects::ProjectsState;
using vusk::test::modelEnv;
using vusk::test::nav;

// Builds a SessionCore on a scratch environment, puts a ProjectsState on it and checks what that
// state reports once preferences, docs, a selection or a sidebar are fed in. The preference tests
// use a folder that can be filled before a session starts or back two sessions in turn; the others
// use a temporary directory. The state is built on the session, so the session is declared first
// and destroyed last. The update text comes from a static method and needs neither.
class ProjectsStateTest : public QObject {
  Q_OBJECT

 private slots:
  void freshPreferences() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    ProjectsState p(m);
    QCOMPARE(p.projectTab(), ProjectTab::overview);
    QCOMPARE(p.layout(), ProjectsLayout::list);
    QCOMPARE(p.order(), ProjectsOrder::name);
    QCOMPARE(p.timelineScale(), TimelineScale::months);
    // Building the state is enough to register it with the session under its key; no call here
    // does it.
    QCOMPARE(m.stateAt(StateKey::projects), &p);
  }

  void storedPreferences_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reads");
    QTest::newRow("order progress") << "projects.order"
                                    << "progress"
                                    << "progress";
    QTest::newRow("tab docs") << "project.tab"
                              << "docs"
                              << "docs";
    QTest::newRow("timeline weeks") << "projects.timeline.scale"
                                    << "weeks"
                                    << "weeks";
    // Names match by case: "Weeks" is no scale, so the state gives months, as it does with nothing
    // stored.
    QTest::newRow("timeline other text") << "projects.timeline.scale"
                                         << "Weeks"
                                         << "months";
  }
  void storedPreferences() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, reads);
    test::PrefsFolder prefs;
    // The value must be in the folder before the session and the state are built, since nothing
    // later in the test makes them read it again.
    prefs.store(key.toStdString(), stored.toStdString());
    SessionCore m(prefs.env());
    ProjectsState p(m);
    // One reader for each key used in the data rows. A row with a new key needs an entry here too,
    // or at() throws.
    const std::map<QString, std::function<std::string()>> read{
        {"projects.order", [&] { return std::string(text(p.order())); }},
        {"project.tab", [&] { return std::string(text(p.projectTab())); }},
        {"projects.timeline.scale", [&] { return std::string(text(p.timelineScale())); }},
    };
    QCOMPARE(QString::fromStdString(read.at(key)()), reads);
  }

  void timelineScaleIsStored() {
    // The folder outlives both sessions. The inner block destroys the first session and its state,
    // so the scale reaches the second pair through the stored preference and not through memory.
    test::PrefsFolder prefs;
    {
      SessionCore m(prefs.env());
      ProjectsState p(m);
      p.setTimelineScale(TimelineScale::quarters);
    }
    SessionCore m(prefs.env());
    ProjectsState p(m);
    QCOMPARE(p.timelineScale(), TimelineScale::quarters);
  }

  void aProjectsPageOpensItsDocsTab() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    DocsState d(m);
    ProjectsState p(m);
    DocNode home;
    home.id = "home";
    home.projectId = "p1";
    DocsTree docs;
    docs.tree = {home};
    d.setDocs(docs);
    // The header counts the docs under the project's home page, not the home page itself.
    QCOMPARE(d.docsCount("p1"), 0);
    DocNode child;
    child.id = "child";
    child.depth = 1;
    child.parent = "home";
    // docs.tree holds copies, so this change takes effect when the tree is built again on the next
    // line.
    home.hasChildren = true;
    docs.tree = {home, child};
    d.setDocs(docs);
    QCOMPARE(d.docsCount("p1"), 1);
    QCOMPARE(d.docsCount("p2"), 0);
    // Selecting the page is enough to switch the tab: home carries a projectId, so it counts as a
    // place in the projects space and is remembered as the last one there.
    m.setSelection(Destination::page("home"));
    QCOMPARE(p.projectTab(), ProjectTab::docs);
    QCOMPARE(m.space(), AppSpace::projects);
    QCOMPARE(m.lastInSpaces().at(AppSpace::projects), Destination::page("home"));
    // A landing names the tab by its text; a text that names none keeps the tab.
    m.focus({Focus::Kind::projectTab, "overview"});
    QCOMPARE(p.projectTab(), ProjectTab::overview);
    // The tab is overview by now, so if "Docs" were matched without regard to case, the next check
    // would see docs.
    m.focus({Focus::Kind::projectTab, "Docs"});
    QCOMPARE(p.projectTab(), ProjectTab::overview);
  }

  // Ages are cut to whole days with a floor of one: 172799 s is one second short of two days and
  // reads "1 day", 277200 s (3 d 5 h) reads "3 days". An update dated after now also reads "1
  // day".
  void updateRequestTexts_data() {
    QTest::addColumn<qint64>("age");  // -1: no update yet
    QTest::addColumn<QString>("tail");
    QTest::newRow("none") << qint64(-1) << "There isn't one yet.";
    QTest::newRow("30 s") << qint64(30) << "The last one was 1 day ago.";
    QTest::newRow("future") << qint64(-500) << "The last one was 1 day ago.";
    QTest::newRow("one day") << qint64(86400) << "The last one was 1 day ago.";
    QTest::newRow("almost two") << qint64(172799) << "The last one was 1 day ago.";
    QTest::newRow("two") << qint64(172800) << "The last one was 2 days ago.";
    QTest::newRow("3 d 5 h") << qint64(3 * 86400 + 5 * 3600) << "The last one was 3 days ago.";
  }
  void updateRequestTexts() {
    QFETCH(qint64, age);
    QFETCH(QString, tail);
    const std::int64_t now = 1'800'000'000;
    // Exactly -1 stands for no update, so the row for a time in the future uses another negative
    // age: -500 puts the update 500 s after now.
    const auto last = age == -1 ? std::nullopt : std::optional<std::int64_t>(now - age);
    QCOMPARE(QString::fromStdString(ProjectsState::updateRequestText("Atlas", last, now)),
             "Could you post an update on Atlas? " + tail);
  }

  void linkedChannelsAndProjects() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    ProjectsState p(m);
    vusk::Sidebar sidebar;
    // "web-site" equals the slug of "Web Site" and so pairs with p1 by name. "other" resembles no
    // project and pairs with p2 through its explicit link, and "misc" has neither.
    sidebar.channels = {nav("byname", "web-site"), nav("linked", "other", "p2"),
                        nav("plain", "misc")};
    sidebar.projects = {nav("p1", "Web Site"), nav("p2", "Atlas")};
    sidebar.favorites = {nav("p2", "Atlas")};
    m.setSidebar(sidebar);
    QCOMPARE(p.linkedChannel("p1")->id, std::string("byname"));
    QCOMPARE(p.linkedChannel("p2")->id, std::string("linked"));
    QCOMPARE(p.linkedProject("byname")->id, std::string("p1"));
    QVERIFY(p.isFavorite("p2"));
    QVERIFY(!p.isFavorite("p1"));
    sidebar.projects = {nav("p1", "Web Site")};
    m.setSidebar(sidebar);
    QVERIFY(!p.linkedProject("linked"));  // linked to a project no longer listed: no fall-back
    // Case is folded and punctuation dropped: the colon and space together give one hyphen, and
    // the final "!" leaves none behind.
    QCOMPARE(SessionCore::slug("Q3 Launch: Plan!"), std::string("q3-launch-plan"));
  }
};

// The moc output included below needs the full class definition, so it has to stay after the
// class.
VUSK_QT_TEST(ProjectsStateTest)
#include "state_test.moc"
