// The tasks' state without a server: its stored layout, and how the open task names itself and
// stands for its project in the sidebar.

#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/tasks/TasksState.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::tasks::TasksState;
using vusk::test::modelEnv;
using vusk::test::nav;

// Each test builds its own core on a temporary folder, so stored preferences and open tasks don't
// carry over.
class TasksStateTest : public QObject {
  Q_OBJECT

 private slots:
  void storedLayout() {
    test::PrefsFolder prefs;
    {
      // Each block is one run of the app: its core and state end with it, and the next pair starts
      // from the same preferences folder.
      SessionCore m(prefs.env());
      TasksState t(m);
      QCOMPARE(t.issueLayout(), IssueLayout::list);
      QCOMPARE(m.stateAt(StateKey::tasks), &t);
    }
    // Stored before the next state is made, since that one must come up with the board already
    // chosen.
    prefs.store("issues.layout", "board");
    {
      SessionCore m(prefs.env());
      TasksState t(m);
      QCOMPARE(t.issueLayout(), IssueLayout::board);
      t.setIssueLayout(IssueLayout::list);
    }
    QCOMPARE(prefs.stored("issues.layout"), std::string("list"));
  }

  void anOpenTaskStandsForItsProject() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    TasksState t(m);
    vusk::Sidebar sidebar;
    sidebar.favorites = {nav("p2", "two")};
    sidebar.projects = {nav("p1", "one"), nav("p2", "two")};
    m.setSidebar(sidebar);
    m.setSpace(AppSpace::projects);
    m.setSelection(Destination::issue("t1"));
    vusk::IssueDetail detail;
    detail.issue.project.id = "p1";
    t.setIssueDetail(detail);
    // The open task belongs to p1, the first project. One step up from there leaves the projects
    // and lands on the favourite p2; the task itself has no sidebar row to step from.
    m.stepSidebar(-1);
    QCOMPARE(m.selection(), Destination::project("p2"));
  }

  void titles() {
    test::TempDir dir;
    SessionCore m(modelEnv(dir));
    TasksState t(m);
    IssueDetail open;
    open.issue.id = "t1";
    open.issue.identifier = "AT-1";
    open.issue.title = "Fix";
    t.setIssueDetail(open);
    QCOMPARE(m.title(Destination::issue("t1")), std::string("AT-1 Fix"));
    // Another task is not named after the open one.
    QCOMPARE(m.title(Destination::issue("t2")), std::string("Task"));
  }
};

VUSK_QT_TEST(TasksStateTest)
#include "state_test.moc"
